// Which installed applications count as unused, the page's three orders, and the sums it shows.

import type { InstalledApp } from '../frame/records';

/** An application not opened for this many days counts as unused. */
export const STALE_DAYS = 90;
const STALE_SECONDS = STALE_DAYS * 86_400;

export type AppSort = 'size' | 'used' | 'name';
export const APP_SORTS: readonly AppSort[] = ['size', 'used', 'name'];
export const APP_SORT_LABELS: Readonly<Record<AppSort, string>> = {
  size: 'sto.sortSize',
  used: 'sto.sortUsed',
  name: 'sto.sortName',
};

const number_or_zero = (n: unknown): number => (typeof n === 'number' && Number.isFinite(n) ? n : 0);

/**
 * Unused: never opened, or last opened more than 90 days before `now_s` (Unix seconds). System
 * applications cannot be removed, so they never count.
 */
export function is_stale(app: InstalledApp, mac: boolean, now_s: number): boolean {
  if (!mac || app.system === true) return false;
  const last = app.last_used;
  return typeof last !== 'number' || last < now_s - STALE_SECONDS;
}

/** A sorted copy; equal keys keep the native list's order. */
export function sort_apps(apps: readonly InstalledApp[], key: AppSort): InstalledApp[] {
  const sorted = [...apps];
  if (key === 'size') sorted.sort((a, b) => number_or_zero(b.bytes) - number_or_zero(a.bytes));
  // Never-opened applications count as opened at time 0, so they come first.
  else if (key === 'used') sorted.sort((a, b) => number_or_zero(a.last_used) - number_or_zero(b.last_used));
  else sorted.sort((a, b) => String(a.name ?? '').localeCompare(String(b.name ?? '')));
  return sorted;
}

export const apps_bytes = (apps: readonly InstalledApp[]): number =>
  apps.reduce((sum, app) => sum + number_or_zero(app.bytes), 0);
