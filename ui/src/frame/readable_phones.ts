// The records of the phones, tablets and headsets plugged in by cable, from `ios_devices` and
// `android_devices`: a field that is missing or of another type is read as not known, so a strange
// answer shows as an unread value, never as a page error.

import {
  fields,
  number_or_null,
  readable_ids,
  record_or_null,
  records,
  text,
  type Fields,
} from './readable_records';
import type { AndroidBattery, AndroidDevice, HeadsetController, HeadsetInfo, IosBattery, IosDevice } from './records';

const masked = (v: unknown): string | null => (typeof v === 'string' && v !== '' ? v : null);

const ios_battery = (f: Fields): IosBattery => ({
  cycles: number_or_null(f.cycles),
  design_mah: number_or_null(f.design_mah),
  full_mah: number_or_null(f.full_mah),
  health_pct: number_or_null(f.health_pct),
  level_pct: number_or_null(f.level_pct),
  charging: f.charging === true,
  temp_c: number_or_null(f.temp_c),
});

export const readable_ios_device = (f: Fields): IosDevice => ({
  udid: text(f.udid),
  status: text(f.status),
  name: text(f.name),
  product_type: text(f.product_type),
  model_name: text(f.model_name),
  ios: text(f.ios),
  serial_masked: masked(f.serial_masked),
  storage_gb: number_or_null(f.storage_gb),
  storage_free_gb: number_or_null(f.storage_free_gb),
  battery: record_or_null(f.battery, ios_battery),
  detail: text(f.detail),
  ids: readable_ids(fields(f.ids)),
});

const android_battery = (f: Fields): AndroidBattery => ({
  level_pct: number_or_null(f.level_pct),
  charging: f.charging === true,
  temp_c: number_or_null(f.temp_c),
  health_pct: number_or_null(f.health_pct),
  health_est: f.health_est === true,
  cycles: number_or_null(f.cycles),
  design_mah: number_or_null(f.design_mah),
  status: text(f.status) || 'unknown',
});

const controller = (f: Fields): HeadsetController => ({
  side: text(f.side),
  serial: text(f.serial),
  battery_pct: number_or_null(f.battery_pct),
  firmware: text(f.firmware),
  connected: f.connected === true,
});

const headset = (f: Fields): HeadsetInfo => ({
  horizon: text(f.horizon),
  controllers: records(f.controllers, controller),
});

export const readable_android_device = (f: Fields): AndroidDevice => ({
  serial: text(f.serial),
  status: text(f.status),
  model_name: text(f.model_name),
  model_code: text(f.model_code),
  android: text(f.android),
  security_patch: text(f.security_patch),
  serial_masked: masked(f.serial_masked),
  ram_gb: number_or_null(f.ram_gb),
  storage_gb: number_or_null(f.storage_gb),
  storage_free_gb: number_or_null(f.storage_free_gb),
  battery: record_or_null(f.battery, android_battery),
  google_accounts: number_or_null(f.google_accounts),
  samsung_accounts: number_or_null(f.samsung_accounts),
  ids: readable_ids(fields(f.ids)),
  vr: record_or_null(f.vr, headset),
});
