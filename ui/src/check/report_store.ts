// The reports kept on this machine: one JSON list in local storage, the report saved last first.

import type { Report } from './report';

export const REPORTS_KEY = 'pralix.reports.v1';
export const MAX_REPORTS = 50;

function storage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

const is_object = (value: unknown): value is object =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** The stored list; anything unreadable reads as no reports, and is left as it is. */
export function load_reports(): Report[] {
  try {
    const parsed: unknown = JSON.parse(storage()?.getItem(REPORTS_KEY) ?? '[]');
    // An entry that is no object cannot be a report and would break every reader.
    return Array.isArray(parsed) ? (parsed.filter(is_object) as Report[]) : [];
  } catch {
    return [];
  }
}

function is_quota_error(error: unknown): boolean {
  if (!(error instanceof DOMException)) return false;
  return (
    error.name === 'QuotaExceededError' ||
    error.name === 'NS_ERROR_DOM_QUOTA_REACHED' ||
    error.code === 22
  );
}

/**
 * Writes the list; while storage is full, the reports saved longest ago are dropped one by one
 * so the ones in front (above all the one just saved) still get stored. Any other failure, or a
 * first entry that does not fit alone, leaves storage as it was.
 */
function write_reports(reports: Report[]): void {
  const store = storage();
  if (!store) return;
  let kept = reports;
  for (;;) {
    try {
      store.setItem(REPORTS_KEY, JSON.stringify(kept));
      return;
    } catch (error) {
      if (!is_quota_error(error) || kept.length <= 1) return;
      kept = kept.slice(0, -1);
    }
  }
}

/** Puts the report in front, in place of a stored one with the same id. */
export function save_report(report: Report): void {
  const others = load_reports().filter((r) => r.id !== report.id);
  write_reports([report, ...others].slice(0, MAX_REPORTS));
}

export function delete_report(id: string): void {
  write_reports(load_reports().filter((r) => r.id !== id));
}

/** "ZR-" and the current time in milliseconds in upper-case base 36. */
export function new_report_id(): string {
  return `ZR-${Date.now().toString(36).toUpperCase()}`;
}
