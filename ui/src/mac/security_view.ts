// What the security and locks pages read from the list of security checks.

import { is_json_object } from '../frame/is_json_object';
import type { SecurityCheck } from '../frame/records';
import type { Tone } from '../frame/theme/tones';
import { status_read } from '../shared/unread_readings';

/** The protections of macOS, in the order the security page lists them. */
export const MAC_PROTECTIONS: readonly string[] = ['sip', 'gatekeeper', 'filevault', 'firewall', 'autoupdate'];

/** The checks about the owner's account and company management. */
export const ACCOUNT_CHECKS: readonly string[] = ['activation_lock', 'mdm'];

/** The check of that id; entries that are no record are passed over. */
export function find_check(checks: readonly unknown[] | null | undefined, id: string): SecurityCheck | undefined {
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
  return status_read(find_check(checks, 'mdm')?.status) ? 'clean' : 'unreadMdm';
}

/** The colour of a status word on these pages: only the three strong tones stand out. */
export function status_color(tone: Tone | undefined): string {
  if (tone === 'ok') return 'var(--accent)';
  if (tone === 'warn') return 'var(--warn)';
  if (tone === 'err') return 'var(--err)';
  return 'var(--muted)';
}
