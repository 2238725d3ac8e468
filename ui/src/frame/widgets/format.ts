// Text forms of byte counts and of how long ago something happened.

import { format_number, translate, translate_count } from '../i18n/translate';

/** A byte count with a decimal unit (1 KB = 1000 bytes), or an en dash for nothing. */
export function format_bytes(bytes: number | null | undefined): string {
  if (bytes === null || bytes === undefined) return '–';
  if (bytes >= 1e12) return `${format_number(bytes / 1e12, 2)} TB`;
  if (bytes >= 1e9) return `${format_number(bytes / 1e9, 1)} GB`;
  if (bytes >= 1e6) return `${format_number(bytes / 1e6)} MB`;
  return `${format_number(bytes / 1000)} KB`;
}

const DAY_SECONDS = 86_400;

const age = (key: string, n: number) => translate_count(key, n, { n });

/** How long ago a time in Unix seconds was, in whole days, months of 30 days or years of 365. */
export function relative_age(unix_seconds: number | null | undefined): string {
  if (unix_seconds === null || unix_seconds === undefined) return translate('sto.neverOpened');
  const days = Math.floor((Date.now() / 1000 - unix_seconds) / DAY_SECONDS);
  if (days < 1) return translate('sto.today');
  if (days < 30) return age('sto.daysAgo', days);
  if (days < 365) return age('sto.monthsAgo', Math.floor(days / 30));
  return age('sto.yearsAgo', Math.floor(days / 365));
}

/**
 * A duration in whole minutes: as minutes up to `most_minutes` (90 unless given), as hours and
 * minutes above ("18 h 31 min").
 */
export function format_minutes(minutes: number, most_minutes = 90): string {
  if (minutes <= most_minutes) return translate('bt.m', { m: format_number(minutes) });
  return translate('bt.hm', { h: format_number(Math.floor(minutes / 60)), m: minutes % 60 });
}

/** An ISO 8601 time in Unix seconds, or nothing for text that is no time. */
export function iso_seconds(iso: string): number | null {
  const ms = Date.parse(iso);
  return Number.isFinite(ms) ? ms / 1000 : null;
}
