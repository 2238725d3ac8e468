// Which of the readings a computer's verdict rests on could not be made. A reading that was not
// made is never counted as fine: each view asks these predicates before it shows good news.

import type { CrashSummary, HardwareDetails, SecurityCheck } from '../frame/records';
import { check_unread, reading_unread } from '../frame/security_checks';

/** The readings a verdict rests on, in the order the result rows name them. */
export const READINGS = ['activation_lock', 'mdm', 'sip', 'disk', 'crashes'] as const;
export type Reading = (typeof READINGS)[number];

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
    mdm: reading_unread(checks, 'mdm'),
    sip: check_unread(checks, 'sip'),
    disk: disk_unread(details),
    crashes: crashes_unread(crashes),
  };
  return READINGS.filter((r) => unread[r]);
}
