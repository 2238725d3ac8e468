// Stored reports come from every earlier version of the program, and local storage can hold
// anything. The pages draw a readable copy in which each field has the type it is drawn as; the
// stored record itself is left as it is, so saving it again loses nothing.

import type {
  BatteryHealth,
  BenchmarkResult,
  CheckStatus,
  CrashSummary,
  DeepInfo,
  DetailRow,
  DetailSection,
  DeviceInfo,
  DiskEntry,
  HardwareDetails,
  PortInfo,
  SecurityCheck,
  SoftwareUpdates,
} from '../frame/records';
import { has_own } from '../frame/has_own';
import type { Deduction, Grade, Purpose, Report, TestOutcome } from './report';
import { grade_of } from './score';

type Fields = Record<string, unknown>;

const is_fields = (v: unknown): v is Fields => typeof v === 'object' && v !== null && !Array.isArray(v);
const fields = (v: unknown): Fields => (is_fields(v) ? v : {});
const text = (v: unknown): string => (typeof v === 'string' ? v : '');
const text_or_null = (v: unknown): string | null => (typeof v === 'string' ? v : null);
const number_or_null = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);
const number = (v: unknown, fallback = 0): number => number_or_null(v) ?? fallback;
const texts = (v: unknown): string[] => (Array.isArray(v) ? v.filter((s): s is string => typeof s === 'string') : []);
const one_of = <T extends string>(v: unknown, words: readonly T[], fallback: T): T =>
  words.includes(v as T) ? (v as T) : fallback;
/** The entries that are objects, each read by `read`. */
const records = <T>(v: unknown, read: (f: Fields) => T): T[] => (Array.isArray(v) ? v.filter(is_fields).map(read) : []);
/** A record, or nothing when the value is no object. */
const record_or_null = <T>(v: unknown, read: (f: Fields) => T): T | null => (is_fields(v) ? read(v) : null);

const PURPOSES: readonly Purpose[] = ['deep', 'buy', 'sell', 'quick'];
const GRADES: readonly Grade[] = ['A', 'B', 'C', 'D'];

/** The sheet a check stores when the hardware reading failed; phone reports carry it too. */
export const FALLBACK_DETAILS: HardwareDetails = {
  sections: [],
  disk_health: 'unknown',
  disk_health_detail: '',
  driver_issues: [],
  has_camera: true,
  has_mic: true,
  has_speaker: true,
};

const disk = (f: Fields): DiskEntry => ({
  name: text(f.name),
  mount: text(f.mount),
  total_gb: number(f.total_gb),
  avail_gb: number_or_null(f.avail_gb),
  kind: one_of(f.kind, ['ssd', 'hdd', 'unknown'] as const, 'unknown'),
});

/** A battery without a health figure cannot be shown; a missing grade follows from the health. */
function battery(f: Fields): BatteryHealth | null {
  const health = number_or_null(f.health_pct);
  if (health === null) return null;
  const by_health = health >= 80 ? 'good' : health >= 70 ? 'worn' : 'replace';
  return {
    health_pct: health,
    cycles: number_or_null(f.cycles),
    design_wh: number(f.design_wh),
    full_wh: number(f.full_wh),
    charge_pct: number(f.charge_pct),
    os_reported_pct: number_or_null(f.os_reported_pct),
    grade: one_of(f.grade, ['good', 'worn', 'replace'] as const, by_health),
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
  battery: is_fields(f.battery) ? battery(f.battery) : null,
  android: is_fields(f.android) ? f.android : null,
});

/** A row keeps its format and arguments only when they can be filled in. */
function detail_row(f: Fields): DetailRow {
  const row: DetailRow = { key: text(f.key), value: text(f.value) };
  if (typeof f.fmt === 'string' && f.fmt !== '') row.fmt = f.fmt;
  if (Array.isArray(f.args)) row.args = texts(f.args);
  return row;
}

const section = (f: Fields): DetailSection => ({
  id: text(f.id),
  rows: records(f.rows, detail_row),
});

const details = (f: Fields): HardwareDetails => ({
  sections: records(f.sections, section),
  disk_health: one_of(f.disk_health, ['ok', 'warn', 'fail', 'unknown'] as const, 'unknown'),
  disk_health_detail: text(f.disk_health_detail),
  driver_issues: texts(f.driver_issues),
  has_camera: f.has_camera !== false,
  has_mic: f.has_mic !== false,
  has_speaker: f.has_speaker !== false,
});

/** A check without an id says nothing; an unknown status word is drawn as unread. */
const checks = (v: unknown): SecurityCheck[] =>
  records(v, (f) => ({
    id: text(f.id),
    status: (text(f.status) || 'unknown') as CheckStatus,
    detail: text(f.detail),
    source: text(f.source),
  })).filter((c) => c.id !== '');

function manual(v: unknown): Record<string, TestOutcome> {
  const answers: Record<string, TestOutcome> = {};
  for (const [test, answer] of Object.entries(fields(v))) {
    if (typeof answer === 'string') answers[test] = answer as TestOutcome;
  }
  return answers;
}

const crashes = (f: Fields): CrashSummary | null =>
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
        recent: records(f.recent, (e) => ({ kind: text(e.kind), at_ms: number(e.at_ms), detail: text_or_null(e.detail) })),
        top_apps: [],
      };

function deduction(f: Fields): Deduction {
  const vars: Record<string, string> = {};
  for (const [name, value] of Object.entries(fields(f.vars))) {
    if (typeof value === 'string' || typeof value === 'number') vars[name] = String(value);
  }
  const base = { key: text(f.key), points: number(f.points) };
  return Object.keys(vars).length > 0 ? { ...base, vars } : base;
}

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

const deep = (f: Fields): DeepInfo => ({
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

const bench = (f: Fields): BenchmarkResult => ({
  disk_write_mbs: number_or_null(f.disk_write_mbs),
  disk_read_mbs: number_or_null(f.disk_read_mbs),
  cpu_single: number_or_null(f.cpu_single),
  cpu_multi: number_or_null(f.cpu_multi),
  threads: number(f.threads),
  cpu_sustain_pct: number_or_null(f.cpu_sustain_pct),
});

/** Each optional part only when the stored report has one in a usable form. */
function optional_parts(f: Fields): Partial<Report> {
  const parts: Partial<Report> = {};
  if (is_fields(f.software)) parts.software = readable_software(f.software);
  if (is_fields(f.deep)) parts.deep = deep(f.deep);
  if (is_fields(f.bench)) parts.bench = bench(f.bench);
  // A stored null means the speed test failed; no key at all means it never ran.
  if (has_own(f, 'net')) {
    parts.net = record_or_null(f.net, (n) => ({ down_mbps: number(n.down_mbps), ping_ms: number(n.ping_ms) }));
  }
  if (typeof f.reqCode === 'string') parts.reqCode = f.reqCode;
  if (is_fields(f.share)) parts.share = { id: text(f.share.id), url: text(f.share.url), expiresAt: text(f.share.expiresAt) };
  if (typeof f.reqSentUrl === 'string') parts.reqSentUrl = f.reqSentUrl;
  if (is_fields(f.sell) && Array.isArray(f.sell.done)) parts.sell = { done: f.sell.done, total: number(f.sell.total) };
  return parts;
}

/** A report whose every field can be drawn, from whatever a stored entry holds. */
export function readable_report(stored: unknown): Report {
  const f = fields(stored);
  const score = number(f.score);
  return {
    id: text(f.id),
    createdAt: text(f.createdAt),
    purpose: one_of(f.purpose, PURPOSES, 'deep'),
    device: readable_device(fields(f.device)),
    details: is_fields(f.details) ? details(f.details) : FALLBACK_DETAILS,
    checks: checks(f.checks),
    manual: manual(f.manual),
    win: null,
    crashes: record_or_null(f.crashes, crashes),
    score,
    grade: one_of(f.grade, GRADES, grade_of(score)),
    deductions: records(f.deductions, deduction).filter((d) => d.key !== ''),
    alerts: texts(f.alerts),
    ...optional_parts(f),
  };
}

/** A check of the same kind again: "quick" is no longer offered and is checked in depth. */
export function recheck_purpose(report: Pick<Report, 'purpose'>): 'deep' | 'buy' | 'sell' {
  const { purpose } = report;
  return purpose === 'buy' || purpose === 'sell' ? purpose : 'deep';
}
