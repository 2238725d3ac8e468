// The frame's two touches of the stored report list: the newest report at start, and deleting all.

import type { Report } from './report';
import { load_reports, REPORTS_KEY } from './report_store';

/** The newest saved report when it has what the frame shows of it; null otherwise. */
export function newest_stored_report(): Report | null {
  const first: Partial<Report> | undefined = load_reports()[0];
  if (!first) return null;
  const readable = typeof first.createdAt === 'string' && typeof first.grade === 'string';
  return readable && typeof first.score === 'number' ? (first as Report) : null;
}

/** Removes the whole list and nothing else; false when storage could not be reached. */
export function clear_stored_reports(): boolean {
  try {
    localStorage.removeItem(REPORTS_KEY);
    return true;
  } catch {
    return false;
  }
}
