// The records of the phones, tablets and headsets plugged in by cable, as the cable pages read
// them from `ios_devices` and `android_devices`: a field that is missing or of another type is
// read as not known, so a strange answer shows as an unread value, never as a page error.

import {
  fields,
  number_or_null,
  readable_ids,
  record_or_null,
  records,
  text,
  type Fields,
} from '../frame/readable_records';
import type { DeviceIds } from '../frame/records';

export interface IosBattery {
  cycles: number | null;
  design_mah: number | null;
  full_mah: number | null;
  health_pct: number | null;
  level_pct: number | null;
  charging: boolean;
  temp_c: number | null;
}

/** An iPhone or iPad; `status` "ok", "locked", "error" or "no_usbmuxd". */
export interface IosDevice {
  udid: string;
  status: string;
  name: string;
  product_type: string;
  model_name: string;
  ios: string;
  serial_masked: string | null;
  storage_gb: number | null;
  storage_free_gb: number | null;
  battery: IosBattery | null;
  detail: string;
  ids: DeviceIds;
}

export interface AndroidBattery {
  level_pct: number | null;
  charging: boolean;
  temp_c: number | null;
  health_pct: number | null;
  /** Estimated from the charge counter rather than the maker's own figure. */
  health_est: boolean;
  cycles: number | null;
  design_mah: number | null;
  /** The battery's health word; "unknown" also when its query printed nothing. */
  status: string;
}

export interface HeadsetController {
  side: string;
  serial: string;
  battery_pct: number | null;
  firmware: string;
  connected: boolean;
}

export interface HeadsetInfo {
  horizon: string;
  controllers: HeadsetController[];
}

/** An Android phone or Quest headset; `status` "ok", "unauthorized", "offline" or "no_adb". */
export interface AndroidDevice {
  serial: string;
  status: string;
  model_name: string;
  android: string;
  security_patch: string;
  serial_masked: string | null;
  ram_gb: number | null;
  storage_gb: number | null;
  storage_free_gb: number | null;
  battery: AndroidBattery | null;
  /** Null when the accounts could not be read. */
  google_accounts: number | null;
  samsung_accounts: number | null;
  ids: DeviceIds;
  vr: HeadsetInfo | null;
}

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

/** The Google and Samsung accounts still signed in on a phone, of those that could be counted. */
export const signed_in_accounts = (d: AndroidDevice): number => (d.google_accounts ?? 0) + (d.samsung_accounts ?? 0);

/** Whether the phone's accounts could not all be counted, so some may still be signed in. */
export const accounts_unread = (d: AndroidDevice): boolean => d.google_accounts === null || d.samsung_accounts === null;
