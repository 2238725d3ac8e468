// The native records as the pages draw them. An answer can lack fields or hold null where a value
// belongs (an older native side, a stored report of an earlier version, a canned answer), so each
// reader gives every field the type it is drawn as: a missing text is empty, a missing count 0, a
// missing optional value null and a missing list empty.

import { battery_grade_from_health } from './battery_grade';
import { is_json_object } from './is_json_object';
import { CHECK_IDS, CHECK_STATUSES } from './security_checks';
import type {
  BatteryHealth,
  BatterySample,
  BenchmarkResult,
  CableDevice,
  ChipBoardInfo,
  CrashSummary,
  DeepInfo,
  DetailRow,
  DetailSection,
  DeviceIds,
  DeviceInfo,
  DiskEntry,
  FanReadings,
  GpuSample,
  HardwareDetails,
  InstalledApp,
  JsonObject,
  LiveStats,
  PortInfo,
  SecurityCheck,
  SoftwareUpdates,
  StartupItem,
  StockRowWrite,
  StorageScan,
  UsbSpeedResult,
  UsbVerifyStatus,
  UsbVolume,
} from './records';

export type Fields = JsonObject;

export const fields = (v: unknown): Fields => (is_json_object(v) ? v : {});
export const text = (v: unknown): string => (typeof v === 'string' ? v : '');
export const text_or_null = (v: unknown): string | null => (typeof v === 'string' ? v : null);
export const number_or_null = (v: unknown): number | null =>
  typeof v === 'number' && Number.isFinite(v) ? v : null;
export const number = (v: unknown, fallback = 0): number => number_or_null(v) ?? fallback;
export const texts = (v: unknown): string[] =>
  Array.isArray(v) ? v.filter((s): s is string => typeof s === 'string') : [];
/** The value when it is one of the words, else nothing. */
export const word_or_null = <T extends string>(v: unknown, words: readonly T[]): T | null =>
  words.includes(v as T) ? (v as T) : null;
export const one_of = <T extends string>(v: unknown, words: readonly T[], fallback: T): T =>
  word_or_null(v, words) ?? fallback;
/** The entries that are objects, each read by `read`. */
export const records = <T>(v: unknown, read: (f: Fields) => T): T[] =>
  Array.isArray(v) ? v.filter(is_json_object).map(read) : [];
/** A record, or nothing when the value is no object. */
export const record_or_null = <T>(v: unknown, read: (f: Fields) => T): T | null =>
  is_json_object(v) ? read(v) : null;

const disk = (f: Fields): DiskEntry => ({
  name: text(f.name),
  mount: text(f.mount),
  total_gb: number(f.total_gb),
  avail_gb: number_or_null(f.avail_gb),
  fs_free_gb: number_or_null(f.fs_free_gb),
  kind: one_of(f.kind, ['ssd', 'hdd', 'unknown'] as const, 'unknown'),
});

/** A battery without a health figure cannot be shown; a missing grade follows from the health. */
function battery(f: Fields): BatteryHealth | null {
  const health = number_or_null(f.health_pct);
  if (health === null) return null;
  return {
    health_pct: health,
    cycles: number_or_null(f.cycles),
    design_wh: number(f.design_wh),
    full_wh: number(f.full_wh),
    charge_pct: number(f.charge_pct),
    os_reported_pct: number_or_null(f.os_reported_pct),
    grade: one_of(f.grade, ['good', 'worn', 'replace'] as const, battery_grade_from_health(health)),
  };
}

export const readable_device = (f: Fields): DeviceInfo => ({
  platform: one_of(f.platform, ['macos', 'ios', 'android'] as const, 'macos'),
  model: text(f.model),
  serial_masked: text_or_null(f.serial_masked) || null,
  os_name: text(f.os_name),
  os_version: text(f.os_version),
  cpu: text(f.cpu),
  cores: number(f.cores),
  ram_gb: number(f.ram_gb),
  disks: records(f.disks, disk),
  battery: is_json_object(f.battery) ? battery(f.battery) : null,
  android: is_json_object(f.android) ? f.android : null,
});

/** A row keeps its format and arguments only in the forms the text lookup can fill. */
function detail_row(f: Fields): DetailRow {
  const row: DetailRow = { key: text(f.key), value: text(f.value) };
  if (typeof f.fmt === 'string' && f.fmt !== '') row.fmt = f.fmt;
  if (Array.isArray(f.args)) row.args = texts(f.args);
  return row;
}

const section = (f: Fields): DetailSection => ({ id: text(f.id), rows: records(f.rows, detail_row) });

export const readable_details = (f: Fields): HardwareDetails => ({
  sections: records(f.sections, section),
  disk_health: one_of(f.disk_health, ['ok', 'warn', 'fail', 'unknown'] as const, 'unknown'),
  disk_health_detail: text(f.disk_health_detail),
  driver_issues: texts(f.driver_issues),
  has_camera: f.has_camera !== false,
  has_mic: f.has_mic !== false,
  has_speaker: f.has_speaker !== false,
});

/** A check without an id of this page's says nothing; a missing or strange status is drawn as unread. */
export const readable_checks = (v: unknown): SecurityCheck[] =>
  records(v, (f): SecurityCheck[] => {
    const id = word_or_null(f.id, CHECK_IDS);
    if (id === null) return [];
    return [{ id, status: one_of(f.status, CHECK_STATUSES, 'unknown'), detail: text(f.detail), source: text(f.source) }];
  }).flat();

/** A summary that does not say whether the log was read is no summary. */
export const readable_crashes = (f: Fields): CrashSummary | null =>
  typeof f.ok !== 'boolean'
    ? null
    : {
        days: number(f.days, 90),
        ok: f.ok,
        since_ms: number_or_null(f.since_ms),
        system: number(f.system),
        power: number_or_null(f.power),
        hw: number_or_null(f.hw),
        app: number(f.app),
        recent: records(f.recent, (e) => ({
          kind: text(e.kind),
          at_ms: number(e.at_ms),
          detail: text_or_null(e.detail),
        })),
        top_apps: records(f.top_apps, (a) => ({ name: text(a.name), count: number(a.count) })),
      };

export const readable_software = (f: Fields): SoftwareUpdates => ({
  os_updates: texts(f.os_updates),
  apps: records(f.apps, (a) => ({
    name: text(a.name),
    installed: text(a.installed),
    available: text(a.available),
    source: text(a.source),
  })),
  cli_packages: number(f.cli_packages),
  sources: texts(f.sources),
});

const port = (f: Fields): PortInfo => ({
  name: text(f.name),
  speed: text_or_null(f.speed),
  devices: texts(f.devices),
});

export const readable_deep = (f: Fields): DeepInfo => ({
  model_name: text_or_null(f.model_name),
  vendor: text_or_null(f.vendor),
  uptime_secs: number(f.uptime_secs),
  mem_total_gb: number_or_null(f.mem_total_gb),
  mem_used_gb: number_or_null(f.mem_used_gb),
  swap_used_gb: number_or_null(f.swap_used_gb),
  power: record_or_null(f.power, (p) => ({
    charger_connected: p.charger_connected === true,
    charging: p.charging === true,
    charger_watts: number_or_null(p.charger_watts),
    charge_pct: number_or_null(p.charge_pct),
    full_mah: number_or_null(p.full_mah),
    design_mah: number_or_null(p.design_mah),
    voltage_v: number_or_null(p.voltage_v),
  })),
  wifi: record_or_null(f.wifi, (w) => ({
    connected: w.connected === true,
    standard: text_or_null(w.standard),
    generation: number_or_null(w.generation),
    band: text_or_null(w.band),
    channel: text_or_null(w.channel),
    signal_dbm: number_or_null(w.signal_dbm),
    signal_pct: number_or_null(w.signal_pct),
    noise_dbm: number_or_null(w.noise_dbm),
    rate_mbps: number_or_null(w.rate_mbps),
    supported: text_or_null(w.supported),
  })),
  bluetooth: record_or_null(f.bluetooth, (b) => ({
    on: b.on === true,
    chipset: text_or_null(b.chipset),
    connected: texts(b.connected),
    paired: number(b.paired),
  })),
  ports: records(f.ports, port),
  soldered: f.soldered === true,
  apple_silicon: f.apple_silicon === true,
});

export const readable_live = (f: Fields): LiveStats => ({
  cpu_pct: number(f.cpu_pct),
  per_core: Array.isArray(f.per_core) ? f.per_core.map((n) => number(n)) : [],
  mem_used_gb: number(f.mem_used_gb),
  mem_total_gb: number(f.mem_total_gb),
  swap_used_gb: number(f.swap_used_gb),
  net_down_mbps: number(f.net_down_mbps),
  net_up_mbps: number(f.net_up_mbps),
  processes: number(f.processes),
  top: records(f.top, (p) => ({ name: text(p.name), cpu_pct: number(p.cpu_pct), mem_mb: number(p.mem_mb) })),
});

/** An identifier record: a text that was not read is empty, and the IMEIs are a list of texts. */
export const readable_ids = (f: Fields): DeviceIds => ({
  bt_mac: text(f.bt_mac),
  imei: texts(f.imei),
  model_number: text(f.model_number),
  serial: text(f.serial),
  wifi_mac: text(f.wifi_mac),
});

/** A battery sample without its charge, or without saying whether power is connected, is none. */
export function readable_battery_sample(v: unknown): BatterySample | null {
  if (!is_json_object(v)) return null;
  const pct = number_or_null(v.pct);
  if (pct === null || typeof v.plugged !== 'boolean') return null;
  return { pct, plugged: v.plugged, watts: number_or_null(v.watts), full_wh: number_or_null(v.full_wh) };
}

export const readable_bench = (f: Fields): BenchmarkResult => ({
  disk_write_mbs: number_or_null(f.disk_write_mbs),
  disk_read_mbs: number_or_null(f.disk_read_mbs),
  cpu_single: number_or_null(f.cpu_single),
  cpu_multi: number_or_null(f.cpu_multi),
  threads: number(f.threads),
  cpu_sustain_pct: number_or_null(f.cpu_sustain_pct),
});

export const readable_scan = (f: Fields): StorageScan => ({
  total_bytes: number(f.total_bytes),
  free_bytes: number(f.free_bytes),
  fs_free_bytes: number_or_null(f.fs_free_bytes),
  categories: records(f.categories, (c) => ({ id: text(c.id), bytes: number(c.bytes), partial: c.partial === true })),
  large_files: records(f.large_files, (l) => ({
    path: text(l.path),
    name: text(l.name),
    bytes: number(l.bytes),
    modified: number_or_null(l.modified),
  })),
  ms: number(f.ms),
});

export const readable_app = (f: Fields): InstalledApp => ({
  id: text(f.id),
  name: text(f.name),
  version: text_or_null(f.version),
  publisher: text_or_null(f.publisher),
  bytes: number_or_null(f.bytes),
  last_used: number_or_null(f.last_used),
  installed: text_or_null(f.installed),
  store: f.store === true,
  system: f.system === true,
});

const LOCATIONS = ['user', 'all', 'system'] as const;

/** An item from no known launch folder belongs to no group, so it is left out. */
export const readable_startup_items = (v: unknown): StartupItem[] =>
  records(v, (f) => ({ name: text(f.name), location: f.location })).filter((item): item is StartupItem =>
    LOCATIONS.includes(item.location as StartupItem['location']),
  );

export const readable_gpu = (f: Fields): GpuSample => ({
  name: text(f.name),
  temp_c: number_or_null(f.temp_c),
  clock_mhz: number_or_null(f.clock_mhz),
  util_pct: number_or_null(f.util_pct),
});

export const readable_chip = (f: Fields): ChipBoardInfo => ({
  arch: text(f.arch),
  vendor: text_or_null(f.vendor),
  p_cores: number_or_null(f.p_cores),
  e_cores: number_or_null(f.e_cores),
  cores: number_or_null(f.cores),
  threads: number_or_null(f.threads),
  base_mhz: number_or_null(f.base_mhz),
  max_mhz: number_or_null(f.max_mhz),
  e_max_mhz: number_or_null(f.e_max_mhz),
  l1d_kb: number_or_null(f.l1d_kb),
  l1i_kb: number_or_null(f.l1i_kb),
  l2_kb: number_or_null(f.l2_kb),
  e_l2_kb: number_or_null(f.e_l2_kb),
  l3_kb: number_or_null(f.l3_kb),
  board_maker: text_or_null(f.board_maker),
  board_model: text_or_null(f.board_model),
  board_version: text_or_null(f.board_version),
  ram_type: text_or_null(f.ram_type),
  ram_maker: text_or_null(f.ram_maker),
  ram_speed: number_or_null(f.ram_speed),
  ram_slots: number_or_null(f.ram_slots),
  ram_slots_used: number_or_null(f.ram_slots_used),
  ram_max_gb: number_or_null(f.ram_max_gb),
  ram_soldered: f.ram_soldered === true,
});

/** An answer without a fan list means the controller could not be read, as null does. */
export function readable_fans(v: unknown): FanReadings | null {
  if (!is_json_object(v) || !Array.isArray(v.fans)) return null;
  return {
    fans: records(v.fans, (f) => ({ rpm: number_or_null(f.rpm), min: number_or_null(f.min), max: number_or_null(f.max) })),
  };
}

export const readable_volume = (f: Fields): UsbVolume => ({
  mount: text(f.mount),
  name: text(f.name),
  fs: text(f.fs),
  total_bytes: number(f.total_bytes),
  free_bytes: number(f.free_bytes),
  fs_free_bytes: number_or_null(f.fs_free_bytes),
  removable: f.removable === true,
});

export const readable_usb_speed = (f: Fields): UsbSpeedResult => ({
  write_mbs: number_or_null(f.write_mbs),
  read_mbs: number_or_null(f.read_mbs),
  error: f.error === null || f.error === undefined ? null : one_of(f.error, ['not_external', 'no_space', 'io'] as const, 'io'),
});

/** A path only where one was written: an empty one names no file. */
export const readable_stock_write = (f: Fields): StockRowWrite => ({
  path: text(f.path) || null,
  too_large: f.too_large === true,
});

export const readable_verify_status = (f: Fields): UsbVerifyStatus => ({
  running: f.running === true,
  mount: text(f.mount),
  phase: one_of(f.phase, ['', 'write', 'read', 'done', 'error', 'cancelled'] as const, ''),
  target_bytes: number(f.target_bytes),
  written_bytes: number(f.written_bytes),
  verified_bytes: number(f.verified_bytes),
  bad_bytes: number(f.bad_bytes),
  first_bad_at: number_or_null(f.first_bad_at),
  write_mbs: number_or_null(f.write_mbs),
  read_mbs: number_or_null(f.read_mbs),
  error: text_or_null(f.error),
});

export const readable_cable_device = (f: Fields): CableDevice => ({
  id: text(f.id),
  name: text(f.name),
  kind: one_of(f.kind, ['ios', 'android', 'vr'] as const, 'android'),
});
