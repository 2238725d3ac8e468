// What the cable pages make of an Android record's account counts.

import type { AndroidDevice } from '../frame/records';

/** The Google and Samsung accounts still signed in on a phone, of those that could be counted. */
export const signed_in_accounts = (d: AndroidDevice): number => (d.google_accounts ?? 0) + (d.samsung_accounts ?? 0);

/** Whether the phone's accounts could not all be counted, so some may still be signed in. */
export const accounts_unread = (d: AndroidDevice): boolean => d.google_accounts === null || d.samsung_accounts === null;
