// Display lines of findings: the three groups of rows that sum up a report.

import { format_number, translate } from '../frame/i18n/translate';
import type { BatteryHealth, CrashSummary, DiskEntry, HardwareDetails } from '../frame/records';
import { has_own } from '../frame/has_own';
import type { Tone } from '../frame/theme/tones';
import type { IconName } from '../frame/widgets/icon_paths';
import { LOCK_CHECKS, status_unread } from '../frame/security_checks';
import { check_status_view, type StatusLook } from '../shared/check_status_view';
import { storage_text } from '../cable/cable_card_parts';
import { is_phone_report, type Report } from '../shared/report';

export interface ResultRow {
  /** The check id, "battery", "disk", "crashes" or the test id. */
  key: string;
  name: string;
  sub?: string;
  /** Read by the program or answered by the user; absent where nothing was found or tried. */
  src?: 'auto' | 'try';
  tone: Tone;
  icon: IconName;
  text: string;
}

export interface ResultGroups {
  lock: ResultRow[];
  hw: ResultRow[];
  notChecked: ResultRow[];
}

function battery_row(battery: BatteryHealth): ResultRow {
  let sub = `${format_number(battery.health_pct)}% ${translate('bat.realHealth')}`;
  if (battery.os_reported_pct !== null) {
    const os = translate('bat.osReports', { os: 'macOS' });
    sub += ` · ${os} ${format_number(battery.os_reported_pct)}%`;
  }
  if (battery.cycles !== null) {
    sub += ` · ${format_number(battery.cycles)} ${translate('bat.cycles')}`;
  }
  const good = battery.grade === 'good';
  return {
    key: 'battery',
    name: translate('item.battery'),
    sub,
    src: 'auto',
    tone: good ? 'ok' : 'warn',
    icon: good ? 'check' : 'warn',
    text: translate(`bat.${battery.grade}`),
  };
}

/** A computer may have no battery; a phone, tablet or headset has one that was not read. */
const NO_BATTERY = (phone: boolean): ResultRow => ({
  key: 'battery',
  name: translate('item.battery'),
  tone: 'na',
  icon: 'na',
  text: phone ? translate('st.unknown') : translate('bat.none'),
});

const DISK_LOOK: Readonly<Record<HardwareDetails['disk_health'], readonly [Tone, IconName]>> = {
  ok: ['ok', 'check'],
  unknown: ['na', 'na'],
  // A failing disk is drawn as a warning too, never as an error.
  warn: ['warn', 'warn'],
  fail: ['warn', 'warn'],
};

function disk_row(details: HardwareDetails): ResultRow {
  const [tone, icon] = DISK_LOOK[details.disk_health] ?? DISK_LOOK.unknown;
  const detail = details.disk_health_detail;
  return {
    key: 'disk',
    name: translate('item.disk'),
    ...(detail ? { sub: `SMART: ${detail}` } : {}),
    src: 'auto',
    tone,
    icon,
    text: translate(`disk.${details.disk_health}`),
  };
}

/** A phone's storage: its size is read by cable, its health never is. */
function phone_storage_row(disk: DiskEntry): ResultRow {
  return {
    key: 'disk',
    name: translate('item.disk'),
    src: 'auto',
    tone: 'info',
    icon: 'info',
    // A stored phone disk leaves out a free space that was not read.
    text: storage_text(disk.total_gb, disk.avail_gb ?? null),
  };
}

function crash_row(crashes: CrashSummary): ResultRow {
  const s = crashes.system;
  // Only other platforms count hardware errors and power loss; a Mac's summary holds null.
  const hw = crashes.hw ?? 0;
  const power = crashes.power ?? null;
  const bad = s >= 5 || hw > 0;
  const warn = s >= 2 || (power !== null && power >= 5);
  const parts = [`${translate('cr.panic')}: ${format_number(s)}`];
  if (power !== null) parts.push(`${translate('cr.power')}: ${format_number(power)}`);
  if (hw !== 0) parts.push(`${translate('cr.hw')}: ${format_number(hw)}`);
  const eyebrow = translate('cr.eyebrow', { d: format_number(crashes.days) });
  parts.push(eyebrow.slice(eyebrow.lastIndexOf('·') + 1).trim());
  const level = bad ? 'bad' : warn ? 'warn' : 'ok';
  return {
    key: 'crashes',
    name: translate('nav.crashes'),
    sub: parts.join(' · '),
    src: 'auto',
    tone: bad ? 'err' : warn ? 'warn' : 'ok',
    icon: bad ? 'err' : warn ? 'warn' : 'check',
    text: translate(s !== 0 || hw !== 0 ? `cr.lv.${level}` : 'cr.none'),
  };
}

/** A computer's crash log that could not be read; a phone's is never looked at. */
const CRASHES_UNREAD = (): ResultRow => ({
  key: 'crashes',
  name: translate('nav.crashes'),
  src: 'auto',
  tone: 'na',
  icon: 'na',
  text: translate('cr.unread'),
});

const TRIED: Readonly<Record<string, StatusLook>> = {
  pass: ['ok', 'check', 'st.pass'],
  fail: ['err', 'err', 'st.fail'],
};

function test_row(test: string, answer: string): ResultRow {
  const name = translate(`t.${test}`);
  if (has_own(TRIED, answer)) {
    const [tone, icon, key] = TRIED[answer]!;
    return { key: test, name, src: 'try', tone, icon, text: translate(key) };
  }
  const text = translate(answer === 'absent' ? 'st.absent' : 'st.skipped');
  return { key: test, name, tone: 'na', icon: 'na', text };
}

/** Locks, hardware, and what could not be checked (which cost no points). */
export function build_result_rows(report: Report): ResultGroups {
  const groups: ResultGroups = { lock: [], hw: [], notChecked: [] };
  const mac = report.device.platform === 'macos';

  for (const check of report.checks) {
    if (!LOCK_CHECKS.includes(check.id)) continue;
    const { label, tone, icon, text } = check_status_view(check, mac);
    const row: ResultRow = { key: check.id, name: label, src: 'auto', tone, icon, text };
    (status_unread(check.id, check.status) ? groups.notChecked : groups.lock).push(row);
  }

  const battery = report.device.battery;
  if (battery) groups.hw.push(battery_row(battery));
  else groups.notChecked.push(NO_BATTERY(is_phone_report(report)));

  const phone_disk = is_phone_report(report) ? report.device.disks[0] : undefined;
  if (phone_disk) {
    groups.hw.push(phone_storage_row(phone_disk));
  } else {
    const disk = disk_row(report.details);
    (report.details.disk_health === 'unknown' ? groups.notChecked : groups.hw).push(disk);
  }

  if (report.crashes?.ok) groups.hw.push(crash_row(report.crashes));
  else if (!is_phone_report(report)) groups.notChecked.push(CRASHES_UNREAD());

  for (const [test, answer] of Object.entries(report.manual)) {
    (has_own(TRIED, answer) ? groups.hw : groups.notChecked).push(test_row(test, answer));
  }
  return groups;
}

/** The one line of an older selling check's clean-up list. */
export function sell_row(sell: NonNullable<Report['sell']>): ResultRow {
  const all_done = sell.done.length >= sell.total;
  return {
    key: 'sell',
    name: translate('sell.doneOf', { d: sell.done.length, n: sell.total }),
    tone: all_done ? 'ok' : 'na',
    icon: all_done ? 'check' : 'na',
    text: '',
  };
}
