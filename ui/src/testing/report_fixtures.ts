// Small reports for the page tests: a sound Mac that each test spoils where it needs.

import type { BatteryHealth, CrashSummary, SecurityCheck } from '../frame/records';
import { hardware_details } from './mac_fixtures';
import type { Report, ReportDraft } from '../shared/report';

export const battery = (over: Partial<BatteryHealth> = {}): BatteryHealth => ({
  health_pct: 91.4,
  cycles: 312,
  design_wh: 0,
  full_wh: 0,
  charge_pct: 80,
  os_reported_pct: 93,
  grade: 'good',
  ...over,
});

export const crashes = (over: Partial<CrashSummary> = {}): CrashSummary => ({
  days: 90,
  ok: true,
  since_ms: null,
  system: 0,
  power: null,
  hw: null,
  app: 0,
  recent: [],
  top_apps: [],
  ...over,
});

export const check = (id: SecurityCheck['id'], status: SecurityCheck['status']): SecurityCheck => ({
  id,
  status,
  detail: '',
  source: 'auto',
});

/** The checks of a Mac with nothing to flag, with `statuses` laid over them by id. */
export function checks(statuses: Partial<Record<SecurityCheck['id'], SecurityCheck['status']>> = {}): SecurityCheck[] {
  const sound: Partial<Record<SecurityCheck['id'], SecurityCheck['status']>> = {
    activation_lock: 'not_detected',
    mdm: 'not_detected',
    sip: 'on',
    gatekeeper: 'on',
    filevault: 'on',
    firewall: 'on',
    autoupdate: 'on',
  };
  const laid = Object.entries({ ...sound, ...statuses }) as [SecurityCheck['id'], SecurityCheck['status']][];
  return laid.map(([id, status]) => check(id, status));
}

export function draft(over: Partial<ReportDraft> = {}): ReportDraft {
  return {
    purpose: 'deep',
    device: {
      platform: 'macos',
      model: 'MacBook Pro (MacBookPro16,1)',
      serial_masked: 'C02X••••ABC',
      os_name: 'Darwin',
      os_version: 'macOS 13.6 Ventura',
      cpu: 'Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz',
      cores: 12,
      ram_gb: 16,
      disks: [],
      battery: battery(),
      android: null,
    },
    details: hardware_details({ disk_health_detail: 'Verified' }),
    checks: checks(),
    manual: { display: 'pass', keyboard: 'pass' },
    crashes: crashes(),
    ...over,
  };
}

export function report(over: Partial<Report> = {}): Report {
  return {
    id: 'ZR-MJ5G6VI8',
    createdAt: '2025-06-01T12:00:00.000Z',
    ...draft(),
    win: null,
    crashes: crashes(),
    score: 100,
    grade: 'A',
    deductions: [],
    alerts: [],
    ...over,
  };
}
