// Records of the drive and thermal tests and the inventory, for the tests of their pages.

import type { DeviceIds, UsbVerifyStatus, UsbVolume } from '../frame/records';

export const GiB = 2 ** 30;

export const usb_volume = (over: Partial<UsbVolume> = {}): UsbVolume => ({
  mount: '/Volumes/STICK',
  name: 'STICK',
  fs: 'exfat',
  total_bytes: 64e9,
  free_bytes: 10e9,
  fs_free_bytes: null,
  removable: true,
  ...over,
});

/** A finished test of a real 4 GiB, unless told otherwise. */
export const verify_status = (over: Partial<UsbVerifyStatus> = {}): UsbVerifyStatus => ({
  running: false,
  mount: '/Volumes/STICK',
  phase: 'done',
  target_bytes: 4 * GiB,
  written_bytes: 4 * GiB,
  verified_bytes: 4 * GiB,
  bad_bytes: 0,
  first_bad_at: null,
  write_mbs: 30,
  read_mbs: 90,
  error: null,
  ...over,
});

/** A stress run of `length` seconds whose seconds 2 to 6 average `early` and whose last five average `late`. */
export function run_of(length: number, early: number, late: number): number[] {
  return Array.from({ length }, (_, s) => (s >= 2 && s <= 6 ? early : s >= length - 5 ? late : 900));
}

/** An identifier record with nothing read, but for what the test gives. */
export const device_ids = (own: Partial<DeviceIds> = {}): DeviceIds => ({
  bt_mac: '',
  imei: [],
  model_number: '',
  serial: '',
  wifi_mac: '',
  ...own,
});
