// The six management signals carried in the detail of the management check, and the state the
// locks page draws from that check.

import { translate } from '../frame/i18n/translate';
import type { SecurityCheck } from '../frame/records';

export const MDM_LETTERS = ['a', 'b', 'c', 'd', 'e', 'f'] as const;
export type MdmLetter = (typeof MDM_LETTERS)[number];

/** "a=0;b=1;…" as letter → value; a value is the text between the first and a second "=". */
export function mdm_signal_map(detail: unknown): Map<string, string> {
  const signals = new Map<string, string>();
  if (typeof detail !== 'string' || detail === '') return signals;
  for (const piece of detail.split(';')) {
    const [letter = '', value] = piece.split('=');
    if (value !== undefined) signals.set(letter, value);
  }
  return signals;
}

export const signal_set = (value: string | undefined): value is string =>
  value !== undefined && value !== '' && value !== '0';

/** What a signal line says: its list of names, "yes", or "not found". */
export function signal_caption(value: string | undefined): string {
  if (!signal_set(value)) return translate('lw.none');
  return value.length > 1 ? value.split(',').join(', ') : translate('lw.found');
}

/** Enrolment reported and the activation flag are alarms; the other signals are warnings. */
export function signal_color(letter: MdmLetter, set: boolean): string {
  if (!set) return 'var(--accent)';
  return letter === 'a' || letter === 'c' ? 'var(--err)' : 'var(--warn)';
}

export type MdmStateKey = 'lw.reading' | 'lw.managed' | 'lw.bypassed' | 'lw.clean' | 'lw.unread';

/**
 * Reading only while the checks load; once they are in, a missing check or a status that is no
 * reading of management (unknown, needs admin, any other word) could not be read.
 */
export function mdm_state_key(check: SecurityCheck | undefined, loaded: boolean): MdmStateKey {
  if (!check) return loaded ? 'lw.unread' : 'lw.reading';
  if (check.status === 'detected') return 'lw.managed';
  if (check.status === 'warn') return 'lw.bypassed';
  if (check.status === 'not_detected') return 'lw.clean';
  return 'lw.unread';
}

/** Managed by a company, or a company device with its enrolment blocked. */
export const mdm_alarm = (check: SecurityCheck | undefined): boolean =>
  check?.status === 'detected' || check?.status === 'warn';

/**
 * Signal a is the enrolment tool's own answer: a status that is no reading of management means
 * the tool said nothing, so a cleared a is not a finding. The others are left out of the detail
 * when their file or the service list could not be read.
 */
export function signal_unread(letter: MdmLetter, check: SecurityCheck, signals: ReadonlyMap<string, string>): boolean {
  if (letter === 'a') return mdm_state_key(check, true) === 'lw.unread';
  return !signals.has(letter);
}
