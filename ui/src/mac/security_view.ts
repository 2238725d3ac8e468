// What the security and locks pages read from the list of security checks.

import { is_json_object } from '../frame/is_json_object';
import type { SecurityCheck } from '../frame/records';
import { status_says_nothing, type CheckId } from '../frame/security_checks';
import type { Tone } from '../frame/theme/tones';

/** The check of that id; entries that are no record are passed over. */
export function find_check(checks: readonly unknown[] | null | undefined, id: CheckId): SecurityCheck | undefined {
  return (checks ?? []).find((c): c is SecurityCheck => is_json_object(c) && c.id === id);
}

/**
 * Tampering: System Integrity Protection off on a Mac, or a company device whose enrolment is
 * blocked. Other protections being off is a weakness, not a sign of tampering.
 */
export function shows_tampering(checks: readonly unknown[] | null | undefined, mac: boolean): boolean {
  return (mac && find_check(checks, 'sip')?.status === 'off') || find_check(checks, 'mdm')?.status === 'warn';
}

/**
 * What the security page's banner says: still reading, signs of tampering, protections that could
 * not be read (SIP not read as on: tampering is then not ruled out), company management that could
 * not be read (a blocked enrolment is then not ruled out), or none of those.
 */
export type BannerState = 'loading' | 'tamper' | 'unread' | 'unreadMdm' | 'clean';

export function banner_state(checks: readonly unknown[] | null | undefined, mac: boolean): BannerState {
  if (!checks) return 'loading';
  if (shows_tampering(checks, mac)) return 'tamper';
  if (find_check(checks, 'sip')?.status !== 'on') return 'unread';
  return status_says_nothing('mdm', find_check(checks, 'mdm')?.status) ? 'unreadMdm' : 'clean';
}

/** The colour of a status word on these pages: only the three strong tones stand out. */
export function status_color(tone: Tone | undefined): string {
  if (tone === 'ok') return 'var(--accent)';
  if (tone === 'warn') return 'var(--warn)';
  if (tone === 'err') return 'var(--err)';
  return 'var(--muted)';
}
