// What the computer Pralix runs on offers, read from this computer's device record: the build that
// runs on Linux has no AirDrop, and reaches iPhones through the usbmuxd package.

import type { DeviceInfo } from '../frame/records';

/** Whether this computer runs Linux, by the system's kernel name; not known before the record. */
export const runs_on_linux = (device: DeviceInfo | null): boolean => device?.os_name === 'Linux';
