// Which of the readings a computer's verdict rests on could not be made. A reading that was not
// made is never counted as fine: each view asks these predicates before it shows good news.

import type { CrashSummary, HardwareDetails, SecurityCheck } from '../frame/records';

/** The readings a verdict rests on, in the order the result rows name them. */
export type Reading = 'activation_lock' | 'mdm' | 'sip' | 'disk' | 'crashes';

export const READINGS: readonly Reading[] = ['activation_lock', 'mdm', 'sip', 'disk', 'crashes'];

/** The status of the first check with this id, if any. */
export function status_of(checks: readonly SecurityCheck[], id: string): string | undefined {
  return checks.find((c) => c.id === id)?.status;
}

/** Statuses that say a check was tried but not read. */
const NOT_READ_STATUSES: ReadonlySet<string> = new Set(['unknown', 'needs_admin']);

/** Words that say what a check found; any other word is drawn as "couldn't read". */
const READ_STATUSES: ReadonlySet<string> = new Set(['on', 'off', 'detected', 'not_detected', 'warn']);

export const status_not_read = (status: string): boolean => NOT_READ_STATUSES.has(status);

/** A status that says what the check found; no status at all says nothing. */
export const status_read = (status: string | undefined): boolean => status !== undefined && READ_STATUSES.has(status);

/** A check with no entry, or one whose status says nothing was found out. */
export const check_unread = (checks: readonly SecurityCheck[], id: string): boolean =>
  !status_read(status_of(checks, id));

/** Company management: its own check, and the directory join where the list holds one. */
export function mdm_unread(checks: readonly SecurityCheck[]): boolean {
  const entra = status_of(checks, 'entra_ad');
  return check_unread(checks, 'mdm') || (entra !== undefined && check_unread(checks, 'entra_ad'));
}

/** A sheet that failed to load stands in with the health "unknown". */
export const disk_unread = (details: Pick<HardwareDetails, 'disk_health'>): boolean =>
  details.disk_health === 'unknown';

/** No summary at all, or one that says the log could not be read. */
export const crashes_unread = (crashes: CrashSummary | null | undefined): boolean => crashes?.ok !== true;

export interface VerdictReadings {
  details: Pick<HardwareDetails, 'disk_health'>;
  checks: readonly SecurityCheck[];
  /** Absent from reports made before crash logs were read: those count as unread. */
  crashes?: CrashSummary | null;
}

/** The readings that were not made, in the order of `READINGS`. */
export function unread_readings({ details, checks, crashes }: VerdictReadings): Reading[] {
  const unread: Record<Reading, boolean> = {
    activation_lock: check_unread(checks, 'activation_lock'),
    mdm: mdm_unread(checks),
    sip: check_unread(checks, 'sip'),
    disk: disk_unread(details),
    crashes: crashes_unread(crashes),
  };
  return READINGS.filter((r) => unread[r]);
}
