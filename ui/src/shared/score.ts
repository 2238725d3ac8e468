// The 100-point score of a report, its grade, deductions and warnings, and the two lines of text
// that sum it up. Texts follow the language active when they are made.

import { first_lower, first_upper } from '../frame/i18n/text_case';
import type { TextKey } from '../frame/i18n/en';
import { translate } from '../frame/i18n/translate';
import {
  is_phone_report,
  type AlertKey,
  type Deduction,
  type DeductionKey,
  type Grade,
  type Report,
  type ReportDraft,
  type ScoreResult,
} from './report';
import { tone_color } from '../frame/theme/tones';
import { check_unread, status_of, type CheckId } from '../frame/security_checks';
import { unread_readings, type Reading } from './unread_readings';

export function grade_of(score: number): Grade {
  if (score >= 90) return 'A';
  if (score >= 75) return 'B';
  if (score >= 60) return 'C';
  return 'D';
}

/** Most points first; equal points keep the order in which the rules raised them. */
function by_points(deductions: Deduction[]): Deduction[] {
  return deductions
    .map((d, i) => ({ d, i }))
    .sort((a, b) => b.d.points - a.d.points || a.i - b.i)
    .map(({ d }) => d);
}

export function score_report(draft: ReportDraft): ScoreResult {
  const deductions: Deduction[] = [];
  const alerts: AlertKey[] = [];
  const deduct = (key: DeductionKey, points: number, vars?: Record<string, string>) =>
    deductions.push(vars ? { key, vars, points } : { key, points });
  const status = (id: CheckId) => status_of(draft.checks, id);
  // A buyer is warned about a lock that could not be read; a phone's locks are never read here.
  const buyer_of_computer = draft.purpose === 'buy' && !is_phone_report(draft);

  const battery = draft.device.battery?.grade;
  if (battery === 'worn') deduct('iss.batWorn', 12);
  else if (battery === 'replace') deduct('iss.batReplace', 25);

  const disk = draft.details.disk_health;
  if (disk === 'warn') deduct('iss.diskWarn', 20);
  else if (disk === 'fail') deduct('iss.diskFail', 40);

  const drivers = draft.details.driver_issues.length;
  if (drivers > 0) deduct('iss.driver', Math.min(14, 7 * drivers));

  const mdm = status('mdm');
  const managed = mdm === 'detected' || mdm === 'warn' || status('entra_ad') === 'detected';
  if (mdm === 'warn') {
    deduct('iss.mdmBypass', draft.purpose === 'buy' ? 35 : 20);
    alerts.push('res.mdmBypass');
  } else if (managed) {
    deduct('iss.mdm', 15);
  } else if (buyer_of_computer && check_unread(draft.checks, 'mdm')) {
    alerts.push('res.mdmUnknown');
  }

  if (status('sip') === 'off') {
    deduct('iss.sipOff', 15);
    if (managed) alerts.push('res.tamper');
  }

  // Activation Lock only matters to someone about to pay for the device.
  if (status('activation_lock') === 'detected' && draft.purpose === 'buy') {
    deduct('iss.alOn', 30);
    alerts.push('res.alBuy');
  } else if (buyer_of_computer && check_unread(draft.checks, 'activation_lock')) {
    alerts.push('res.alUnknown');
  }

  const crashes = draft.crashes;
  if (crashes?.ok) {
    const n = { n: String(crashes.system) };
    if (crashes.system >= 5) deduct('iss.crashMany', 15, n);
    else if (crashes.system >= 2) deduct('iss.crashSome', 8, n);
    // Only other platforms count these; a Mac's summary holds null.
    if ((crashes.hw ?? 0) > 0) alerts.push('res.hwErrors');
    if ((crashes.power ?? 0) >= 5) alerts.push('res.powerLoss');
  }

  for (const [test, answer] of Object.entries(draft.manual)) {
    if (answer === 'fail') deduct('iss.fail', 15, { part: translate(`t.${test}`) });
  }

  const total = deductions.reduce((sum, d) => sum + d.points, 0);
  const score = Math.max(0, 100 - total);
  return { score, grade: grade_of(score), deductions: by_points(deductions), alerts };
}

/**
 * A deduction inside a sentence ("Works well, display has issues"): the hands-on part that a
 * failed test names is lowered there, since its stored text begins with a capital.
 */
function deduction_text(d: Deduction): string {
  const part = d.key === 'iss.fail' ? d.vars?.part : undefined;
  return translate(d.key, part ? { ...d.vars, part: first_lower(part) } : d.vars);
}

/** A deduction that begins a line, its first letter raised. */
export const deduction_line = (d: Deduction): string => first_upper(translate(d.key, d.vars));

/**
 * What a phone report's score leaves out: a phone report holds a battery only when its health
 * was read, and its storage only when its size was.
 */
function phone_unread_text(device: Report['device']): string | null {
  const battery = device.battery === null;
  const storage = device.disks.length === 0;
  if (battery && storage) return translate('res.unreadBoth');
  if (battery) return translate('res.unreadBattery');
  if (storage) return translate('res.unreadStorage');
  return null;
}

/** What a report's headline and grade read of it. */
export type ShownReport = Pick<Report, 'score' | 'grade' | 'deductions' | 'alerts' | 'device' | 'details' | 'checks'> &
  Pick<ReportDraft, 'crashes'>;

/** The readings of a computer report that were not made; a phone report has its own. */
export const computer_unread = (report: ShownReport): Reading[] =>
  is_phone_report(report) ? [] : unread_readings(report);

/** The names of the unread readings, as their result rows call them. */
const READING_NAMES: Readonly<Record<Reading, TextKey>> = {
  activation_lock: 'check.activation_lock',
  mdm: 'check.mdm',
  sip: 'check.sip',
  disk: 'item.disk',
  crashes: 'nav.crashes',
};

function computer_unread_text(report: ShownReport): string | null {
  const unread = computer_unread(report);
  if (unread.length === 0) return null;
  return translate('ov3.unread', { list: unread.map((r) => translate(READING_NAMES[r])).join(', ') });
}

/**
 * The report's first deduction; else what could not be read; else whether there is a warning to
 * read; else that all is well. Worked out when shown, so stored reports need nothing new.
 */
export function headline_text(report: ShownReport): string {
  const first = report.deductions[0];
  if (first) {
    const issue = deduction_text(first);
    return report.score >= 75 ? translate('res.goodBut', { issue }) : translate('res.review', { issue });
  }
  const unread = is_phone_report(report) ? phone_unread_text(report.device) : computer_unread_text(report);
  if (unread) return unread;
  return report.alerts.length > 0 ? translate('res.goodWarn') : translate('res.goodAll');
}

/**
 * How a report's grade is drawn: in its own colour, or the neutral one when the score rests
 * on readings that were not made (nothing unread is deducted, so the grade alone would flatter).
 */
export const grade_look = (report: ShownReport): { color: string; chip: string } =>
  computer_unread(report).length > 0
    ? { color: tone_color.na, chip: 'na' }
    : { color: `var(--g${report.grade})`, chip: report.grade };

export function score_note_text(report: Pick<Report, 'deductions'>): string {
  if (report.deductions.length === 0) return translate('res.noDeduct');
  const items = report.deductions.map((d) => `${deduction_text(d)} (\u2212${d.points})`);
  return `${translate('res.deduct')}: ${items.join(', ')}`;
}
