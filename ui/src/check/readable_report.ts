// Stored reports come from every earlier version of the program, and local storage can hold
// anything. The pages draw a readable copy in which each field has the type it is drawn as; the
// stored record itself is left as it is, so saving it again loses nothing.

import { has_own } from '../frame/has_own';
import { is_json_object } from '../frame/is_json_object';
import {
  fields,
  number,
  one_of,
  readable_bench,
  readable_checks,
  readable_crashes,
  readable_deep,
  readable_details,
  readable_device,
  readable_software,
  record_or_null,
  records,
  text,
  texts,
  type Fields,
} from '../frame/readable_records';
import { is_text_key } from '../frame/i18n/translate';
import {
  FALLBACK_DETAILS,
  type AlertKey,
  type Deduction,
  type DeductionKey,
  type Grade,
  type Purpose,
  type Report,
  type TestOutcome,
} from '../shared/report';
import { grade_of } from '../shared/score';

const PURPOSES: readonly Purpose[] = ['deep', 'buy', 'sell', 'quick'];
const GRADES: readonly Grade[] = ['A', 'B', 'C', 'D'];

function manual(v: unknown): Record<string, TestOutcome> {
  const answers: Record<string, TestOutcome> = {};
  for (const [test, answer] of Object.entries(fields(v))) {
    if (typeof answer === 'string') answers[test] = answer as TestOutcome;
  }
  return answers;
}

// A deduction or warning is shown by its key's text: one without a key of the tables (none at all,
// or one of another version) has nothing to show.
const is_deduction_key = (key: string): key is DeductionKey => key.startsWith('iss.') && is_text_key(key);
const is_alert_key = (key: string): key is AlertKey => key.startsWith('res.') && is_text_key(key);

function deduction(f: Fields): Deduction | null {
  const key = text(f.key);
  if (!is_deduction_key(key)) return null;
  const vars: Record<string, string> = {};
  for (const [name, value] of Object.entries(fields(f.vars))) {
    if (typeof value === 'string' || typeof value === 'number') vars[name] = String(value);
  }
  const base = { key, points: number(f.points) };
  return Object.keys(vars).length > 0 ? { ...base, vars } : base;
}

/** Each optional part only when the stored report has one in a usable form. */
function optional_parts(f: Fields): Partial<Report> {
  const parts: Partial<Report> = {};
  if (is_json_object(f.software)) parts.software = readable_software(f.software);
  if (is_json_object(f.deep)) parts.deep = readable_deep(f.deep);
  if (is_json_object(f.bench)) parts.bench = readable_bench(f.bench);
  // A stored null means the speed test failed; no key at all means it never ran.
  if (has_own(f, 'net')) {
    parts.net = record_or_null(f.net, (n) => ({ down_mbps: number(n.down_mbps), ping_ms: number(n.ping_ms) }));
  }
  if (typeof f.reqCode === 'string') parts.reqCode = f.reqCode;
  if (is_json_object(f.share)) parts.share = { id: text(f.share.id), url: text(f.share.url), expiresAt: text(f.share.expiresAt) };
  if (typeof f.reqSentUrl === 'string') parts.reqSentUrl = f.reqSentUrl;
  if (is_json_object(f.sell) && Array.isArray(f.sell.done)) parts.sell = { done: f.sell.done, total: number(f.sell.total) };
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
    details: is_json_object(f.details) ? readable_details(f.details) : FALLBACK_DETAILS,
    checks: readable_checks(f.checks),
    manual: manual(f.manual),
    win: null,
    crashes: record_or_null(f.crashes, readable_crashes),
    score,
    grade: one_of(f.grade, GRADES, grade_of(score)),
    deductions: records(f.deductions, deduction).filter((d) => d !== null),
    alerts: texts(f.alerts).filter(is_alert_key),
    ...optional_parts(f),
  };
}

/** A check of the same kind again: "quick" is no longer offered and is checked in depth. */
export function recheck_purpose(report: Pick<Report, 'purpose'>): 'deep' | 'buy' | 'sell' {
  const { purpose } = report;
  return purpose === 'buy' || purpose === 'sell' ? purpose : 'deep';
}
