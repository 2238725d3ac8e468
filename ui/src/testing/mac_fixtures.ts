// Small inspection records for the page tests: each test lays over what it needs.

import type { DeepInfo, DetailSection, DeviceInfo, DiskEntry, HardwareDetails, InstalledApp, WifiInfo } from '../frame/records';

export const disk = (over: Partial<DiskEntry> = {}): DiskEntry => ({
  name: 'Macintosh HD',
  mount: '/',
  total_gb: 500,
  avail_gb: 250,
  fs_free_gb: null,
  kind: 'ssd',
  ...over,
});

export const device = (over: Partial<DeviceInfo> = {}): DeviceInfo => ({
  platform: 'macos',
  model: 'MacBook Air (Mac14,2)',
  serial_masked: 'C02Z••••D6T',
  os_name: 'Darwin',
  os_version: 'macOS 14.5 Sonoma',
  cpu: 'Apple M2',
  cores: 8,
  ram_gb: 16,
  disks: [disk()],
  battery: null,
  android: null,
  ...over,
});

/**
 * This build's own record on a Linux host, where the Mac's tools are absent: the model is the
 * tools' stand-in name, there is no serial, and the host's reader gives the rest.
 */
export const linux_host = (over: Partial<DeviceInfo> = {}): DeviceInfo =>
  device({
    model: 'Mac',
    serial_masked: null,
    os_name: 'Linux',
    os_version: 'Debian GNU/Linux 12 bookworm',
    cpu: 'AMD EPYC',
    disks: [disk({ name: '/dev/vda', total_gb: 270.6, avail_gb: 79.9, fs_free_gb: 247.7, kind: 'unknown' })],
    ...over,
  });

export const wifi = (over: Partial<WifiInfo> = {}): WifiInfo => ({
  connected: true,
  standard: '802.11ax',
  generation: 6,
  band: '5GHz',
  channel: '149 (5GHz, 80MHz)',
  signal_dbm: -58,
  signal_pct: null,
  noise_dbm: -94,
  rate_mbps: 864,
  supported: '802.11a/b/g/n/ac/ax',
  ...over,
});

export const deep = (over: Partial<DeepInfo> = {}): DeepInfo => ({
  model_name: 'MacBook Air',
  vendor: 'Apple',
  uptime_secs: 3600,
  mem_total_gb: 16,
  mem_used_gb: 9.4,
  swap_used_gb: 0,
  power: null,
  wifi: wifi(),
  bluetooth: { on: true, chipset: 'BCM_4388', connected: [], paired: 0 },
  ports: [],
  soldered: true,
  apple_silicon: true,
  ...over,
});

export const installed_app = (over: Partial<InstalledApp> = {}): InstalledApp => ({
  id: '/Applications/Example.app',
  name: 'Example',
  version: '1.0',
  publisher: null,
  bytes: 100_000_000,
  last_used: null,
  installed: null,
  store: false,
  system: false,
  ...over,
});

/** A hardware sheet with nothing to flag and no sections: each test gives those it reads. */
export const hardware_details = (over: Partial<HardwareDetails> = {}): HardwareDetails => ({
  sections: [],
  disk_health: 'ok',
  disk_health_detail: '',
  driver_issues: [],
  has_camera: true,
  has_mic: true,
  has_speaker: true,
  ...over,
});

/** The sheet's section of the startup disk. */
export const storage_section: DetailSection = {
  id: 'storage',
  rows: [
    { key: 'd.diskSize', value: '500 GB' },
    { key: 'd.diskType', value: 'SSD' },
    { key: 'd.diskBus', value: 'Apple Fabric' },
    { key: 'd.smart', value: 'Verified' },
  ],
};
