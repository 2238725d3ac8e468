// A plugged phone, tablet or headset turned into a buyer's report, and into an inventory entry.

import { FALLBACK_DETAILS } from '../shared/report';
import type { AlertKey, Report, ReportDraft } from '../shared/report';
import { new_report_id } from '../shared/report_store';
import { score_report } from '../shared/score';
import type {
  AndroidBattery,
  AndroidDevice,
  BatteryHealth,
  DeviceInfo,
  DiskEntry,
  IosBattery,
  IosDevice,
} from '../frame/records';
import { battery_grade_from_health } from '../frame/battery_grade';
import { stock_key, type NewStockEntry } from '../perf/stock/stock_store';
import { accounts_unread, signed_in_accounts } from './cable_records';

/** A phone's battery as a report holds it; none without a health figure. */
function report_battery(battery: IosBattery | AndroidBattery | null): BatteryHealth | null {
  const health_pct = battery?.health_pct ?? null;
  if (battery === null || health_pct === null) return null;
  return {
    health_pct,
    cycles: battery.cycles,
    design_wh: 0,
    full_wh: 0,
    charge_pct: battery.level_pct ?? 0,
    os_reported_pct: null,
    grade: battery_grade_from_health(health_pct),
  };
}

/** The internal storage as the report's one disk; none when its size is unknown or 0. */
function internal_disk(mount: string, total_gb: number | null, free_gb: number | null): DiskEntry[] {
  if (total_gb === null || total_gb === 0) return [];
  // An unknown free figure is left out of the stored disk, not written as 0.
  const disk = { name: 'internal', mount, total_gb, ...(free_gb === null ? {} : { avail_gb: free_gb }), kind: 'ssd' };
  return [disk as DiskEntry];
}

function scored_phone_report(device: DeviceInfo, now: Date): Report {
  const draft: ReportDraft & Pick<Report, 'id' | 'createdAt' | 'win' | 'crashes'> = {
    id: new_report_id(),
    createdAt: now.toISOString(),
    purpose: 'buy',
    device,
    // A phone has no hardware sheet here; its camera, microphone and speaker are tested by hand.
    details: FALLBACK_DETAILS,
    checks: [],
    manual: {},
    win: null,
    crashes: null,
  };
  return { ...draft, ...score_report(draft) };
}

export function build_ios_report(d: IosDevice, now = new Date()): Report {
  return scored_phone_report(
    {
      platform: 'ios',
      model: d.model_name,
      serial_masked: d.serial_masked,
      os_name: d.ios.split(' ')[0] ?? '',
      os_version: d.ios,
      cpu: '',
      cores: 0,
      ram_gb: 0,
      disks: internal_disk('/', d.storage_gb, d.storage_free_gb),
      battery: report_battery(d.battery),
      android: null,
    },
    now,
  );
}

export function build_android_report(d: AndroidDevice, now = new Date()): Report {
  const report = scored_phone_report(
    {
      platform: 'android',
      model: d.model_name,
      serial_masked: d.serial_masked,
      os_name: d.vr ? 'Horizon OS' : 'Android',
      os_version: d.security_patch ? `${d.android} · ${d.security_patch}` : d.android,
      cpu: '',
      cores: 0,
      ram_gb: d.ram_gb ?? 0,
      disks: internal_disk('/data', d.storage_gb, d.storage_free_gb),
      battery: report_battery(d.battery),
      android: null,
    },
    now,
  );
  const alerts: AlertKey[] = [
    ...(signed_in_accounts(d) > 0 ? ['res.frpAccounts' as const] : []),
    // Accounts that could not be counted may still lock the phone after a reset.
    ...(accounts_unread(d) ? ['res.frpUnknown' as const] : []),
  ];
  if (alerts.length > 0) report.alerts = [...report.alerts, ...alerts];
  return report;
}

/**
 * Neither the battery's health nor the storage could be read: a report would score nothing but
 * what was never looked at, so none is made.
 */
export const too_little_read = (d: IosDevice | AndroidDevice): boolean =>
  report_battery(d.battery) === null && internal_disk('/', d.storage_gb, null).length === 0;

const stock_entry = (d: IosDevice | AndroidDevice, os: string): NewStockEntry => ({
  model: d.model_name,
  os,
  storage_gb: d.storage_gb,
  battery_pct: d.battery?.health_pct ?? null,
  ids: d.ids,
});

/**
 * The inventory entries of the readable devices, iOS first, each in list order; a device that
 * reports neither a serial nor an IMEI cannot be told apart and is left out.
 */
export function cable_stock_entries(ios: readonly IosDevice[], android: readonly AndroidDevice[]): NewStockEntry[] {
  return [
    ...ios.filter((d) => d.status === 'ok').map((d) => stock_entry(d, d.ios)),
    ...android.filter((d) => d.status === 'ok').map((d) => stock_entry(d, d.android)),
  ].filter((entry) => stock_key(entry.ids) !== '');
}
