// The reports kept on this machine: one JSON list in local storage, the newest report first;
// saving a stored report again keeps its place. A stored list that cannot be read is kept aside
// before a save writes over it.

import { keep_unreadable, read_stored, storage, type Stored } from '../frame/stored_json';
import { list_reader } from '../frame/stored_list';
import type { Report } from './report';

export const REPORTS_KEY = 'pralix.reports.v1';
export const MAX_REPORTS = 50;

// An entry that is no object cannot be a report and would break every reader.
const read_list = list_reader((value): Report | null =>
  typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Report) : null,
);

const stored_reports = (): Stored<Report[]> => read_stored(REPORTS_KEY, read_list);

/** The stored list; anything unreadable reads as no reports, and is left as it is. */
export function load_reports(): Report[] {
  return stored_reports().value ?? [];
}

function is_quota_error(error: unknown): boolean {
  if (!(error instanceof DOMException)) return false;
  return (
    error.name === 'QuotaExceededError' ||
    error.name === 'NS_ERROR_DOM_QUOTA_REACHED' ||
    error.code === 22
  );
}

/** What a save did: whether the report is now stored, and how many older reports made room for it. */
export interface SaveOutcome {
  stored: boolean;
  dropped: number;
}

/** A report as it was saved, with what the save did. */
export interface SavedReport {
  report: Report;
  outcome: SaveOutcome;
}

/**
 * Writes the list in place of the one read in `before`, which is first kept aside when it did not
 * read whole. When saving the report with the `keep` id meets full storage, the reports at the
 * end are dropped one by one (never that one) until it fits. Any other failure, or nothing left
 * to drop, leaves storage as it was. Answers the list written, or null.
 */
function write_reports(before: Stored<Report[]>, reports: Report[], keep?: string): Report[] | null {
  const store = storage();
  if (!store || !keep_unreadable(REPORTS_KEY, before)) return null;
  let kept = reports;
  for (;;) {
    try {
      store.setItem(REPORTS_KEY, JSON.stringify(kept));
      return kept;
    } catch (error) {
      const last = kept.findLastIndex((r) => r.id !== keep);
      if (keep === undefined || !is_quota_error(error) || last < 0) return null;
      kept = kept.filter((_, i) => i !== last);
    }
  }
}

/**
 * Stores the report in place of the stored one with its id, which keeps its place in the list;
 * a report not stored yet goes in front.
 */
export function save_report(report: Report): SaveOutcome {
  const stored = stored_reports();
  const before = stored.value ?? [];
  const at = before.findIndex((r) => r.id === report.id);
  const list =
    at < 0
      ? [report, ...before]
      : before.flatMap((r, i) => (i === at ? [report] : r.id === report.id ? [] : [r]));
  const capped = list.slice(0, MAX_REPORTS);
  const written = write_reports(stored, capped, report.id);
  if (!written) return { stored: false, dropped: 0 };
  return { stored: written.some((r) => r.id === report.id), dropped: capped.length - written.length };
}

/** The stored report with that id. */
export function stored_report(id: string): Report | undefined {
  return load_reports().find((r) => r.id === id);
}

/** The fields that later steps add to a finished report. */
export type LaterFields = Partial<Pick<Report, 'software' | 'share' | 'reqSentUrl'>>;

/**
 * Adds later fields to the report's stored record, read afresh so that what other steps added
 * meanwhile stays; a report that is not stored (any more) is stored from the given copy.
 */
export function save_later_fields(report: Report, fields: LaterFields): SavedReport {
  const next = { ...(stored_report(report.id) ?? report), ...fields };
  return { report: next, outcome: save_report(next) };
}

/** Removes the report with that id; false when the list could not be written. */
export function delete_report(id: string): boolean {
  const stored = stored_reports();
  return write_reports(stored, (stored.value ?? []).filter((r) => r.id !== id)) !== null;
}

/** "ZR-" and the current time in milliseconds in upper-case base 36. */
export function new_report_id(): string {
  return `ZR-${Date.now().toString(36).toUpperCase()}`;
}
