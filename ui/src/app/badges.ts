import type { CrashSummary, DeviceInfo, SecurityCheck } from '../frame/records';
import { BADGE_CHECKS } from '../frame/security_checks';

const BAD_LOCK_STATES = new Set(['warn', 'detected', 'off']);

/** The sidebar's badge texts by group id. */
export function sidebar_badges(
  crashes: CrashSummary | null,
  checks: readonly SecurityCheck[] | null,
  device: DeviceInfo | null,
): Record<string, string> {
  const badges: Record<string, string> = {};
  if (crashes && crashes.system !== 0) badges.crashes = String(crashes.system);
  const bad_locks = (checks ?? []).filter((c) => BADGE_CHECKS.includes(c.id) && BAD_LOCK_STATES.has(c.status)).length;
  if (bad_locks > 0) badges.security = String(bad_locks);
  if (device?.battery?.grade === 'replace') badges.overview = '!';
  return badges;
}
