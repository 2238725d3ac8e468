// The frame's two touches of the stored report list: the newest report at start, and deleting all.

import type { JsonObject } from '../records';

export const REPORTS_KEY = 'pralix.reports.v1';

/** The fields of a stored report that the frame reads; the rest travels along untouched. */
export interface StoredReport extends JsonObject {
  id: string;
  createdAt: string;
  purpose: string;
  grade: string;
  score: number;
}

/** The first entry of the stored list (newest saved first); null for none, or for storage it cannot read. */
export function newest_stored_report(): StoredReport | null {
  try {
    const list: unknown = JSON.parse(localStorage.getItem(REPORTS_KEY) ?? '[]');
    const first = (Array.isArray(list) ? list[0] : undefined) as Partial<StoredReport> | null | undefined;
    if (typeof first !== 'object' || first === null) return null;
    const readable = typeof first.createdAt === 'string' && typeof first.grade === 'string';
    return readable && typeof first.score === 'number' ? (first as StoredReport) : null;
  } catch {
    return null;
  }
}

/** Removes the whole list and nothing else; a failure is ignored. */
export function clear_stored_reports(): void {
  try {
    localStorage.removeItem(REPORTS_KEY);
  } catch {
    // Storage unavailable: the page carries on as if the list were gone.
  }
}
