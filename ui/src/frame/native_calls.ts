// One wrapper per native command, named like the command and sending exactly its argument keys,
// plus the two shell calls that pages make. Rejections pass through unchanged unless a wrapper
// says otherwise; nothing here retries, queues or caches.

import { bridge_invoke } from './bridge';
import type {
  BatterySample,
  BenchmarkResult,
  CableDevice,
  ChipBoardInfo,
  CrashSummary,
  DeepInfo,
  DeviceIds,
  DeviceInfo,
  FanReadings,
  GpuSample,
  HardwareDetails,
  InstalledApp,
  JsonObject,
  LiveStats,
  PhoneRecord,
  SecurityCheck,
  SoftwareUpdates,
  StartupItem,
  StorageScan,
  UsbSpeedResult,
  UsbVerifyStatus,
  UsbVolume,
} from './records';

export { has_native_bridge } from './bridge';

/** The label of the application's one window. */
const WINDOW_LABEL = 'main';

function call<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return bridge_invoke(command, args) as Promise<T>;
}

/** The same call, answering `fallback` whatever the bridge reports on failure. */
function call_or<T>(fallback: T, command: string, args: Record<string, unknown> = {}): Promise<T> {
  return call<T>(command, args).catch(() => fallback);
}

export const device_info = () => call<DeviceInfo>('device_info');
export const security_checks = () => call<SecurityCheck[]>('security_checks');
export const hardware_details = () => call<HardwareDetails>('hardware_details');
export const software_updates = () => call<SoftwareUpdates>('software_updates');
export const deep_info = () => call<DeepInfo>('deep_info');
export const run_benchmarks = () => call<BenchmarkResult>('run_benchmarks');
export const storage_scan = () => call<StorageScan>('storage_scan');
export const list_apps = () => call<InstalledApp[]>('list_apps');
export const startup_items = () => call<StartupItem[]>('startup_items');
export const open_system = (target: string) => call<boolean>('open_system', { target });
export const reveal_file = (path: string) => call<boolean>('reveal_file', { path });
export const win_extra = () => call<JsonObject | null>('win_extra');
export const system_crashes = () => call<CrashSummary>('system_crashes');
export const battery_sample = () => call<BatterySample | null>('battery_sample');
export const stress_cpu = (secs: number) => call<number[]>('stress_cpu', { secs });
export const gpu_sample = () => call<GpuSample | null>('gpu_sample');
export const cpuz_info = () => call<ChipBoardInfo>('cpuz_info');
export const fan_speeds = () => call<FanReadings | null>('fan_speeds');
export const usb_list = () => call<UsbVolume[]>('usb_list');
export const usb_speed = (mount: string) => call<UsbSpeedResult>('usb_speed', { mount });
/** `maxGb` 0 means no cap; it is always sent. */
export const usb_verify_start = (mount: string, maxGb: number) =>
  call<boolean>('usb_verify_start', { mount, maxGb });
export const usb_verify_status = () => call<UsbVerifyStatus>('usb_verify_status');
export const usb_verify_cancel = () => call<null>('usb_verify_cancel');
export const full_serial = () => call<string | null>('full_serial');
export const live_stats = () => call<LiveStats>('live_stats');
export const share_airdrop = (url: string) => call<boolean>('share_airdrop', { url });
export const phone_vibrate = () => call_or<boolean>(false, 'phone_vibrate');
export const phone_keys = (action: string) => call_or<unknown[]>([], 'phone_keys', { action });
export const ios_devices = () => call<PhoneRecord[]>('ios_devices');
export const this_ids = () => call<DeviceIds>('this_ids');
export const usb_stock_file = () => call<string | null>('usb_stock_file');
export const usb_stock_add = (key: string, header: string, row: string) =>
  call<string | null>('usb_stock_add', { key, header, row });
export const cable_peek = () => call<CableDevice[]>('cable_peek');
export const android_devices = () => call<PhoneRecord[]>('android_devices');
export const save_to_downloads = (name: string, content: string) =>
  call_or<string | null>(null, 'save_to_downloads', { name, content });

/** True for a tablet record: platform "ios" and a model beginning with "iPad". */
export function is_ipad(device: Pick<DeviceInfo, 'platform' | 'model'> | null | undefined): boolean {
  return device?.platform === 'ios' && (device.model ?? '').startsWith('iPad');
}

/** Hands an address to the system; the shell refuses schemes outside its opener scope. */
export async function open_url(url: string): Promise<void> {
  await call('plugin:opener|open_url', { url });
}

/** Switches the window's full screen; a refusal or failure is ignored. */
export async function set_full_screen(on: boolean): Promise<void> {
  await call_or(null, 'plugin:window|set_fullscreen', { label: WINDOW_LABEL, value: on });
}
