// What the computer Pralix runs on offers, read from this computer's device record: the build that
// runs on Linux has no AirDrop, none of the Mac's settings panes, no serial number to look a
// warranty up with, and reaches iPhones through the usbmuxd package.

import { translate } from '../frame/i18n/translate';
import type { DeepInfo, DeviceInfo } from '../frame/records';

/** Whether this computer runs Linux, by the system's kernel name; not known before the record. */
export const runs_on_linux = (device: Pick<DeviceInfo, 'os_name'> | null): boolean => device?.os_name === 'Linux';

/**
 * A warranty lookup by serial number can only be offered with a serial: on Linux, where the Mac's
 * profiler is absent, the record has none. (A Mac whose summary lost its serial may still copy
 * the full one, so a Mac keeps the lookup.)
 */
export const serial_lookup_lacking = (device: Pick<DeviceInfo, 'os_name' | 'serial_masked'> | null): boolean =>
  runs_on_linux(device) && !device?.serial_masked;

/** What the Mac's tools name a computer they could not read. */
const UNNAMED_MAC = 'Mac';

/**
 * The model a computer's record names, for the words that show it: on Linux the Mac's tools are
 * absent, and their stand-in name "Mac" would name a machine it is not, so it reads "Computer".
 */
export function model_name(device: Pick<DeviceInfo, 'os_name' | 'model'>): string {
  return runs_on_linux(device) && device.model === UNNAMED_MAC ? translate('host.computer') : device.model;
}

/** The model as a report or the overview names it: the deep details' name, else the record's. */
export const shown_model = (device: Pick<DeviceInfo, 'os_name' | 'model'>, deep: Pick<DeepInfo, 'model_name'> | null | undefined): string =>
  deep?.model_name || model_name(device);
