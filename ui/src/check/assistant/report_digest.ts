// The compact summary of a report that the assistant is asked about: raw figures and keys, never
// the serial (the system section of the sheet, which holds it, is left out).

import type { BenchmarkResult, CrashSummary, DeepInfo, DeviceInfo, HardwareDetails, NetSpeedResult } from '../../frame/records';
import { load_battery_runs } from '../../perf/battery_runs';
import { shown_model } from '../../shared/host_system';
import { readable_report } from '../readable_report';
import type { Purpose, Report, TestOutcome } from '../../shared/report';

export interface ReportDigest {
  checkedAt: string;
  purpose: Purpose;
  score: number;
  grade: string;
  deductions: string[];
  alerts: string[];
  device: {
    platform: DeviceInfo['platform'];
    model: string;
    os: string;
    cpu: string;
    cores: number;
    ram_gb: number;
    disks: { kind: string; total_gb: number; free_gb: number | null }[];
    battery: { real_health_pct: number; os_reported_pct: number | null; cycles: number | null; grade: string } | null;
  };
  details: Record<string, string[]>;
  storage_smart: string;
  driver_issues: number;
  locks: { id: string; status: string }[];
  manual_tests: Record<string, TestOutcome>;
  connectivity: {
    wifi: { standard: string | null; generation: number | null; signal_dbm: number | null } | null;
    bluetooth_on: boolean | null;
    ports: { name: string; speed: string | null }[];
    charger_watts: number | null;
    battery_mah: string | null;
    ram_soldered: boolean;
  } | null;
  performance: BenchmarkResult | null;
  network: NetSpeedResult | null;
  battery_runtime_test: { full_charge_hours: number; mode: string; avg_watts: number | null; tested_at: string } | null;
  system_crashes_90d: {
    bsod_or_kernel_panic: number;
    sudden_power_off: number | null;
    hardware_errors_whea: number | null;
    app_crashes: number;
    bugcheck_codes: string[];
    log_since: string | null;
  } | null;
  windows: null;
}

function device_part(device: DeviceInfo, deep: DeepInfo | undefined): ReportDigest['device'] {
  const { battery } = device;
  return {
    platform: device.platform,
    model: shown_model(device, deep),
    os: device.os_version,
    cpu: device.cpu,
    cores: device.cores,
    ram_gb: device.ram_gb,
    disks: device.disks.map((d) => ({ kind: d.kind, total_gb: d.total_gb, free_gb: d.avail_gb })),
    battery: battery && {
      real_health_pct: battery.health_pct,
      os_reported_pct: battery.os_reported_pct,
      cycles: battery.cycles,
      grade: battery.grade,
    },
  };
}

/** Each section but "system" as lines of the row's key and its arguments, or its value. */
function details_part(details: HardwareDetails): Record<string, string[]> {
  // No prototype, so a section id such as "__proto__" from a stored report is a key like any other.
  const lines: Record<string, string[]> = Object.create(null);
  for (const section of details.sections) {
    if (section.id === 'system') continue;
    lines[section.id] = section.rows.map((row) => `${row.key}: ${row.args?.length ? row.args.join(' / ') : row.value}`);
  }
  return lines;
}

function connectivity_part(deep: DeepInfo): NonNullable<ReportDigest['connectivity']> {
  const { wifi, bluetooth, power } = deep;
  const full = power?.full_mah ?? null;
  return {
    wifi: wifi && { standard: wifi.standard, generation: wifi.generation, signal_dbm: wifi.signal_dbm },
    bluetooth_on: bluetooth ? bluetooth.on : null,
    ports: deep.ports.map((p) => ({ name: p.name, speed: p.speed })),
    charger_watts: power?.charger_watts ?? null,
    battery_mah: full === null ? null : `${full}/${power?.design_mah ?? null}`,
    ram_soldered: deep.soldered,
  };
}

/** The newest kept run of this machine, whichever report is asked about. */
function battery_runtime_part(): ReportDigest['battery_runtime_test'] {
  const run = load_battery_runs()[0];
  if (!run) return null;
  return {
    full_charge_hours: Math.floor(run.hours * 10 + 0.5) / 10,
    mode: run.mode,
    avg_watts: run.watts,
    tested_at: run.at.slice(0, 10),
  };
}

function crashes_part(crashes: CrashSummary | null): ReportDigest['system_crashes_90d'] {
  if (!crashes?.ok) return null;
  return {
    bsod_or_kernel_panic: crashes.system,
    sudden_power_off: crashes.power,
    hardware_errors_whea: crashes.hw,
    app_crashes: crashes.app,
    bugcheck_codes: crashes.recent.filter((e) => e.kind === 'crash' && e.detail).map((e) => e.detail!),
    log_since: crashes.since_ms ? new Date(crashes.since_ms).toISOString().slice(0, 10) : null,
  };
}

export function build_report_digest(stored: Report): ReportDigest {
  const r = readable_report(stored);
  return {
    checkedAt: r.createdAt,
    purpose: r.purpose,
    score: r.score,
    grade: r.grade,
    deductions: r.deductions.map((d) => d.key),
    alerts: r.alerts,
    device: device_part(r.device, r.deep),
    details: details_part(r.details),
    storage_smart: r.details.disk_health,
    driver_issues: r.details.driver_issues.length,
    locks: r.checks.map((c) => ({ id: c.id, status: c.status })),
    manual_tests: r.manual,
    connectivity: r.deep ? connectivity_part(r.deep) : null,
    performance: r.bench ? { ...r.bench } : null,
    network: r.net ?? null,
    battery_runtime_test: battery_runtime_part(),
    system_crashes_90d: crashes_part(r.crashes),
    windows: null,
  };
}
