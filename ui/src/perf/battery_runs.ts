// The battery runtime runs kept on this machine, newest first, as the assistant reads them.

import { is_json_object } from '../frame/is_json_object';

export const BATTERY_RUNS_KEY = 'pralix.battest.v1';

export interface BatteryRun {
  /** ISO 8601 time of the run. */
  at: string;
  mode: 'light' | 'heavy';
  hours: number;
  /** The mean draw in W, when the estimate used it. */
  watts: number | null;
}

const is_run = (v: unknown): v is BatteryRun =>
  is_json_object(v) &&
  typeof v.at === 'string' &&
  (v.mode === 'light' || v.mode === 'heavy') &&
  typeof v.hours === 'number' &&
  Number.isFinite(v.hours) &&
  (v.watts === null || typeof v.watts === 'number');

/** The kept runs; a missing or unreadable list is empty, and entries of another shape are left out. */
export function load_battery_runs(): BatteryRun[] {
  try {
    const parsed: unknown = JSON.parse(window.localStorage.getItem(BATTERY_RUNS_KEY) ?? '[]');
    return Array.isArray(parsed) ? parsed.filter(is_run) : [];
  } catch {
    return [];
  }
}
