// Shapes of the records that the native commands answer, as the page reads them. Optional native
// fields arrive as null.

export type { CheckId, CheckStatus, SecurityCheck } from './security_checks';

export interface DiskEntry {
  name: string;
  mount: string;
  total_gb: number;
  /** What the user may still write. */
  avail_gb: number | null;
  /**
   * All the free space, the part the file system holds back for its owner included; null where
   * none is held back apart, absent from a phone's record and from reports stored before it.
   */
  fs_free_gb?: number | null;
  kind: 'ssd' | 'hdd' | 'unknown';
}

export type BatteryGrade = 'good' | 'worn' | 'replace';

export interface BatteryHealth {
  health_pct: number;
  cycles: number | null;
  design_wh: number;
  full_wh: number;
  charge_pct: number;
  os_reported_pct: number | null;
  grade: BatteryGrade;
}

export interface DeviceInfo {
  platform: 'macos' | 'ios' | 'android';
  model: string;
  serial_masked: string | null;
  os_name: string;
  os_version: string;
  cpu: string;
  cores: number;
  ram_gb: number;
  disks: DiskEntry[];
  battery: BatteryHealth | null;
  android: JsonObject | null;
}

export interface DetailRow {
  key: string;
  value: string;
  fmt?: string;
  args?: string[];
}

export interface DetailSection {
  id: string;
  rows: DetailRow[];
}

export interface HardwareDetails {
  sections: DetailSection[];
  disk_health: 'ok' | 'warn' | 'fail' | 'unknown';
  disk_health_detail: string;
  driver_issues: string[];
  has_camera: boolean;
  has_mic: boolean;
  has_speaker: boolean;
}

export interface PowerInfo {
  charger_connected: boolean;
  charging: boolean;
  charger_watts: number | null;
  charge_pct: number | null;
  full_mah: number | null;
  design_mah: number | null;
  voltage_v: number | null;
}

export interface WifiInfo {
  connected: boolean;
  standard: string | null;
  generation: number | null;
  band: string | null;
  channel: string | null;
  signal_dbm: number | null;
  signal_pct: number | null;
  noise_dbm: number | null;
  rate_mbps: number | null;
  supported: string | null;
}

export interface BluetoothInfo {
  on: boolean;
  chipset: string | null;
  connected: string[];
  paired: number;
}

export interface PortInfo {
  name: string;
  speed: string | null;
  devices: string[];
}

export interface DeepInfo {
  model_name: string | null;
  vendor: string | null;
  uptime_secs: number;
  mem_total_gb: number | null;
  mem_used_gb: number | null;
  swap_used_gb: number | null;
  power: PowerInfo | null;
  wifi: WifiInfo | null;
  bluetooth: BluetoothInfo | null;
  ports: PortInfo[];
  soldered: boolean;
  apple_silicon: boolean;
}

export interface StorageCategory {
  id: string;
  bytes: number;
  partial: boolean;
}

export interface LargeFile {
  path: string;
  name: string;
  bytes: number;
  modified: number | null;
}

export interface StorageScan {
  total_bytes: number;
  free_bytes: number;
  /** As `DiskEntry.fs_free_gb`, in bytes. */
  fs_free_bytes: number | null;
  categories: StorageCategory[];
  large_files: LargeFile[];
  ms: number;
}

export interface OutdatedApp {
  name: string;
  installed: string;
  available: string;
  source: string;
}

export interface SoftwareUpdates {
  os_updates: string[];
  apps: OutdatedApp[];
  cli_packages: number;
  sources: string[];
}

export interface BenchmarkResult {
  disk_write_mbs: number | null;
  disk_read_mbs: number | null;
  cpu_single: number | null;
  cpu_multi: number | null;
  threads: number;
  cpu_sustain_pct: number | null;
}

export interface InstalledApp {
  id: string;
  name: string;
  version: string | null;
  publisher: string | null;
  bytes: number | null;
  last_used: number | null;
  installed: string | null;
  store: boolean;
  system: boolean;
}

export interface StartupItem {
  name: string;
  location: 'user' | 'all' | 'system';
}

export interface CrashEvent {
  kind: string;
  at_ms: number;
  detail: string | null;
}

export interface CrashingApp {
  name: string;
  count: number;
}

export interface CrashSummary {
  days: number;
  ok: boolean;
  since_ms: number | null;
  system: number;
  power: number | null;
  hw: number | null;
  app: number;
  recent: CrashEvent[];
  top_apps: CrashingApp[];
}

export interface BatterySample {
  pct: number;
  plugged: boolean;
  watts: number | null;
  full_wh: number | null;
}

export interface GpuSample {
  name: string;
  temp_c: number | null;
  clock_mhz: number | null;
  util_pct: number | null;
}

export interface ChipBoardInfo {
  arch: string;
  vendor: string | null;
  p_cores: number | null;
  e_cores: number | null;
  cores: number | null;
  threads: number | null;
  base_mhz: number | null;
  max_mhz: number | null;
  e_max_mhz: number | null;
  l1d_kb: number | null;
  l1i_kb: number | null;
  l2_kb: number | null;
  e_l2_kb: number | null;
  l3_kb: number | null;
  board_maker: string | null;
  board_model: string | null;
  board_version: string | null;
  ram_type: string | null;
  ram_maker: string | null;
  ram_speed: number | null;
  ram_slots: number | null;
  ram_slots_used: number | null;
  ram_max_gb: number | null;
  ram_soldered: boolean;
}

export interface FanReading {
  rpm: number | null;
  min: number | null;
  max: number | null;
}

export interface FanReadings {
  fans: FanReading[];
}

export interface UsbVolume {
  mount: string;
  name: string;
  fs: string;
  total_bytes: number;
  free_bytes: number;
  /** As `DiskEntry.fs_free_gb`, in bytes. */
  fs_free_bytes: number | null;
  removable: boolean;
}

export interface UsbSpeedResult {
  write_mbs: number | null;
  read_mbs: number | null;
  error: 'not_external' | 'no_space' | 'io' | null;
}

/** What writing a row into the stick's inventory file did: the file's path when the row is in it. */
export interface StockRowWrite {
  path: string | null;
  /** The file was refused for its size, and left as it was. */
  too_large: boolean;
}

export interface UsbVerifyStatus {
  running: boolean;
  mount: string;
  phase: '' | 'write' | 'read' | 'done' | 'error' | 'cancelled';
  target_bytes: number;
  written_bytes: number;
  verified_bytes: number;
  bad_bytes: number;
  first_bad_at: number | null;
  write_mbs: number | null;
  read_mbs: number | null;
  error: string | null;
}

export interface TopProcess {
  name: string;
  cpu_pct: number;
  mem_mb: number;
}

export interface LiveStats {
  cpu_pct: number;
  per_core: number[];
  mem_used_gb: number;
  mem_total_gb: number;
  swap_used_gb: number;
  net_down_mbps: number;
  net_up_mbps: number;
  processes: number;
  top: TopProcess[];
}

export interface DeviceIds {
  bt_mac: string;
  imei: string[];
  model_number: string;
  serial: string;
  wifi_mac: string;
}

export interface CableDevice {
  id: string;
  name: string;
  kind: 'ios' | 'android' | 'vr';
}

/** A JSON object whose members the caller reads by name. */
export type JsonObject = { [key: string]: unknown };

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
  /** The maker's model code, as the device names itself. */
  model_code: string;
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

/** The page's own network speed test result: whole Mb/s and whole milliseconds. */
export interface NetSpeedResult {
  down_mbps: number;
  ping_ms: number;
}
