// One wrapper per native command, named like the command and sending exactly its argument keys,
// plus the two shell calls that pages make. Each answer is read here, by its record's reader, so
// every page gets it typed: an answer of another form (no object where a record belongs, no list
// where a list does) rejects as a failed call does. Rejections pass through unchanged unless a
// wrapper says otherwise; nothing here retries, queues or caches.

import { bridge_invoke } from './bridge';
import { is_json_object } from './is_json_object';
import { readable_android_device, readable_ios_device } from './readable_phones';
import {
  readable_app,
  readable_battery_sample,
  readable_bench,
  readable_cable_device,
  readable_checks,
  readable_chip,
  readable_crashes,
  readable_deep,
  readable_details,
  readable_device,
  readable_fans,
  readable_gpu,
  readable_ids,
  readable_live,
  readable_scan,
  readable_software,
  readable_startup_items,
  readable_stock_write,
  readable_usb_speed,
  readable_verify_status,
  readable_volume,
  records,
  type Fields,
} from './readable_records';
import type { DeviceInfo, JsonObject } from './records';

export { has_native_bridge } from './bridge';

/** The label of the application's one window. */
const WINDOW_LABEL = 'main';

/** Reads an answer; undefined when it is not of the command's form. */
type Reader<T> = (answer: unknown) => T | undefined;

const FOREIGN_FORM = 'the answer is not of the form the command answers';

async function call<T>(read: Reader<T>, command: string, args: Record<string, unknown> = {}): Promise<T> {
  const value = read(await bridge_invoke(command, args));
  if (value === undefined) throw FOREIGN_FORM;
  return value;
}

/** The same call, answering `fallback` whatever the bridge reports on failure. */
function call_or<T>(fallback: T, read: Reader<T>, command: string, args: Record<string, unknown> = {}): Promise<T> {
  return call(read, command, args).catch(() => fallback);
}

/** A record, which its reader may still refuse with null. */
const record =
  <T>(read: (f: Fields) => T | null): Reader<T> =>
  (answer) =>
    is_json_object(answer) ? (read(answer) ?? undefined) : undefined;
const record_or_null =
  <T>(read: (f: Fields) => T): Reader<T | null> =>
  (answer) =>
    answer === null ? null : record(read)(answer);
const list =
  <T>(read: (f: Fields) => T): Reader<T[]> =>
  (answer) =>
    Array.isArray(answer) ? records(answer, read) : undefined;
const list_of =
  <T>(read: (answer: unknown[]) => T[]): Reader<T[]> =>
  (answer) =>
    Array.isArray(answer) ? read(answer) : undefined;
const boolean: Reader<boolean> = (answer) => (typeof answer === 'boolean' ? answer : undefined);
const text_or_null: Reader<string | null> = (answer) =>
  answer === null || typeof answer === 'string' ? answer : undefined;
const nothing: Reader<null> = () => null;
const numbers = list_of((answer) => answer.filter((n): n is number => typeof n === 'number'));
const object = (f: Fields): JsonObject => f;

export const device_info = () => call(record(readable_device), 'device_info');
export const security_checks = () => call(list_of(readable_checks), 'security_checks');
export const hardware_details = () => call(record(readable_details), 'hardware_details');
export const software_updates = () => call(record(readable_software), 'software_updates');
export const deep_info = () => call(record(readable_deep), 'deep_info');
export const run_benchmarks = () => call(record(readable_bench), 'run_benchmarks');
export const storage_scan = () => call(record(readable_scan), 'storage_scan');
export const list_apps = () => call(list(readable_app), 'list_apps');
export const startup_items = () => call(list_of(readable_startup_items), 'startup_items');
export const open_system = (target: string) => call(boolean, 'open_system', { target });
export const reveal_file = (path: string) => call(boolean, 'reveal_file', { path });
export const win_extra = () => call(record_or_null(object), 'win_extra');
/** A crash log that does not say whether it was read is no answer. */
export const system_crashes = () => call(record(readable_crashes), 'system_crashes');
/** Null, too, for a sample without its charge or its power state. */
export const battery_sample = () => call(readable_battery_sample, 'battery_sample');
export const stress_cpu = (secs: number) => call(numbers, 'stress_cpu', { secs });
export const gpu_sample = () => call(record_or_null(readable_gpu), 'gpu_sample');
export const cpuz_info = () => call(record(readable_chip), 'cpuz_info');
/** Null, too, for an answer without a fan list. */
export const fan_speeds = () => call(readable_fans, 'fan_speeds');
export const usb_list = () => call(list(readable_volume), 'usb_list');
export const usb_speed = (mount: string) => call(record(readable_usb_speed), 'usb_speed', { mount });
/** `maxGb` 0 means no cap; it is always sent. */
export const usb_verify_start = (mount: string, maxGb: number) => call(boolean, 'usb_verify_start', { mount, maxGb });
export const usb_verify_status = () => call(record(readable_verify_status), 'usb_verify_status');
export const usb_verify_cancel = () => call(nothing, 'usb_verify_cancel');
export const full_serial = () => call(text_or_null, 'full_serial');
export const live_stats = () => call(record(readable_live), 'live_stats');
export const share_airdrop = (url: string) => call(boolean, 'share_airdrop', { url });
export const phone_vibrate = () => call_or(false, boolean, 'phone_vibrate');
export const phone_keys = (action: string) => call_or([], list(object), 'phone_keys', { action });
export const ios_devices = () => call(list(readable_ios_device), 'ios_devices');
export const this_ids = () => call(record(readable_ids), 'this_ids');
export const usb_stock_file = () => call(text_or_null, 'usb_stock_file');
export const usb_stock_add = (key: string, header: string, row: string) =>
  call(record(readable_stock_write), 'usb_stock_add', { key, header, row });
export const cable_peek = () => call(list(readable_cable_device), 'cable_peek');
export const android_devices = () => call(list(readable_android_device), 'android_devices');
export const save_to_downloads = (name: string, content: string) =>
  call_or(null, text_or_null, 'save_to_downloads', { name, content });

/** True for a tablet record: platform "ios" and a model beginning with "iPad". */
export function is_ipad(device: Pick<DeviceInfo, 'platform' | 'model'> | null | undefined): boolean {
  return device?.platform === 'ios' && (device.model ?? '').startsWith('iPad');
}

/** Hands an address to the system; the shell refuses schemes outside its opener scope. */
export async function open_url(url: string): Promise<void> {
  await call(nothing, 'plugin:opener|open_url', { url });
}

/** Switches the window's full screen; a refusal or failure is ignored. */
export async function set_full_screen(on: boolean): Promise<void> {
  await call_or(null, nothing, 'plugin:window|set_fullscreen', { label: WINDOW_LABEL, value: on });
}
