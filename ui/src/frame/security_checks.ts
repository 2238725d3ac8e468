// Every security check a report can hold, once: where the pages show it, and which of its statuses
// say that it was tried but not read. Each list of checks the pages use is drawn from this table.

/** Every status a check can have; a status word outside these is read as "unknown". */
export const CHECK_STATUSES = ['on', 'off', 'detected', 'not_detected', 'warn', 'needs_admin', 'unknown'] as const;
export type CheckStatus = (typeof CHECK_STATUSES)[number];

/**
 * The security page's card that lists a check: the system's own protections, or the owner's
 * account and company management. Checks that only other platforms report are on neither.
 */
export type CheckGroup = 'protection' | 'account' | 'other';

interface CheckRow {
  id: string;
  group: CheckGroup;
  /** One of the locks: a row of a result's lock group. */
  lock: boolean;
  /** Its bad state counts on the sidebar's security badge (Activation Lock has a page of its own). */
  badge: boolean;
  /** Statuses that say the check was tried but not read; a check with no entry is not read either. */
  unread: readonly CheckStatus[];
  /** The check whose reading this one is part of, where the list holds it. */
  part_of?: string;
}

const TRIED: readonly CheckStatus[] = ['unknown', 'needs_admin'];

/** In the order the security page lists each group. */
export const SECURITY_CHECKS = [
  { id: 'sip', group: 'protection', lock: true, badge: true, unread: TRIED },
  { id: 'gatekeeper', group: 'protection', lock: false, badge: false, unread: TRIED },
  { id: 'filevault', group: 'protection', lock: false, badge: false, unread: TRIED },
  { id: 'firewall', group: 'protection', lock: false, badge: false, unread: TRIED },
  { id: 'autoupdate', group: 'protection', lock: false, badge: false, unread: TRIED },
  { id: 'activation_lock', group: 'account', lock: true, badge: false, unread: TRIED },
  { id: 'mdm', group: 'account', lock: true, badge: true, unread: TRIED },
  // A directory join is company management too.
  { id: 'entra_ad', group: 'other', lock: true, badge: true, unread: TRIED, part_of: 'mdm' },
  { id: 'bitlocker', group: 'other', lock: true, badge: true, unread: TRIED },
] as const satisfies readonly CheckRow[];

export type CheckId = (typeof SECURITY_CHECKS)[number]['id'];

/** One check as `security_checks` answers it. */
export interface SecurityCheck {
  id: CheckId;
  status: CheckStatus;
  detail: string;
  source: string;
}
export const CHECK_IDS: readonly CheckId[] = SECURITY_CHECKS.map((c) => c.id);

const ROWS: ReadonlyMap<CheckId, CheckRow> = new Map(SECURITY_CHECKS.map((c) => [c.id, c]));

const check_row = (id: CheckId): CheckRow => ROWS.get(id)!;

/** The ids of the rows that `keep` keeps, in table order. */
const ids_where = (keep: (c: CheckRow) => boolean): CheckId[] =>
  SECURITY_CHECKS.filter(keep).map((c) => c.id);

/** The ids of a group, in table order. */
export const checks_of = (group: CheckGroup): CheckId[] => ids_where((c) => c.group === group);

export const LOCK_CHECKS: readonly CheckId[] = ids_where((c) => c.lock);
export const BADGE_CHECKS: readonly CheckId[] = ids_where((c) => c.badge);

/** The status of the first check with this id, if any. */
export function status_of(checks: readonly SecurityCheck[], id: CheckId): CheckStatus | undefined {
  return checks.find((c) => c.id === id)?.status;
}

/** A status that the check's row lists as tried but not read. */
export const status_unread = (id: CheckId, status: CheckStatus): boolean => check_row(id).unread.includes(status);

/** No status, one listed as not read, or a word outside the statuses: nothing was found out. */
export const status_says_nothing = (id: CheckId, status: CheckStatus | undefined): boolean =>
  status === undefined || !CHECK_STATUSES.includes(status) || status_unread(id, status);

/** No entry of the check, or one whose status says nothing was found out. */
export const check_unread = (checks: readonly SecurityCheck[], id: CheckId): boolean =>
  status_says_nothing(id, status_of(checks, id));

/**
 * The check itself not read, or a check that is part of its reading not read where the list
 * holds one (a part the list lacks is another platform's).
 */
export function reading_unread(checks: readonly SecurityCheck[], id: CheckId): boolean {
  return (
    check_unread(checks, id) ||
    SECURITY_CHECKS.some(
      (c) => 'part_of' in c && c.part_of === id && status_of(checks, c.id) !== undefined && check_unread(checks, c.id),
    )
  );
}
