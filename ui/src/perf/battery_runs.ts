// The battery runtime test's arithmetic, and its runs kept on this machine, newest first.

import { is_json_object } from '../frame/is_json_object';
import type { BatterySample } from '../frame/records';
import { format_minutes } from '../frame/widgets/format';
import { change_stored_list, load_stored_list } from '../frame/stored_list';

export const BATTERY_RUNS_KEY = 'pralix.battest.v1';
/** The newest runs kept. */
export const KEPT_RUNS = 10;

export type BatteryMode = 'light' | 'heavy';

export interface BatteryRun {
  /** ISO 8601 time of the run's end. */
  at: string;
  mode: BatteryMode;
  /** Estimated hours of a full charge. */
  hours: number;
  /** The mean draw in W, when the estimate used it. */
  watts: number | null;
  /** The run's length in whole minutes; null for a kept run that does not say. */
  mins: number | null;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

const readable_run = (v: unknown): BatteryRun | null =>
  is_json_object(v) &&
  typeof v.at === 'string' &&
  (v.mode === 'light' || v.mode === 'heavy') &&
  finite(v.hours) &&
  (v.watts === null || finite(v.watts))
    ? { at: v.at, mode: v.mode, hours: v.hours, watts: v.watts, mins: finite(v.mins) ? v.mins : null }
    : null;

/** The kept runs; a missing or unreadable list is empty, and entries of another shape are left out. */
export const load_battery_runs = (): BatteryRun[] => load_stored_list(BATTERY_RUNS_KEY, readable_run);

/** Keeps the run first, before the newest of the others; false when it could not be written. */
export function save_battery_run(run: BatteryRun): boolean {
  return change_stored_list(BATTERY_RUNS_KEY, readable_run, (runs) => [run, ...runs].slice(0, KEPT_RUNS)).stored;
}

export interface RuntimeEstimate {
  hours: number | null;
  watts: number | null;
}

/** Fewer power readings than this say too little about the draw. */
const MIN_POWER_READINGS = 3;
const HOUR_MS = 3_600_000;

/**
 * Hours of a full charge: from the mean discharge power and the full-charge energy when the run
 * has both, else from the charge used up over the elapsed time (at least 1 %), else none.
 */
export function battery_runtime_estimate(samples: readonly BatterySample[], elapsed_ms: number): RuntimeEstimate {
  const powers = samples.map((s) => s.watts).filter((w): w is number => w !== null && w > 0);
  const energy = samples.find((s) => s.full_wh !== null && s.full_wh !== 0)?.full_wh ?? null;
  if (powers.length >= MIN_POWER_READINGS && energy !== null) {
    const watts = powers.reduce((sum, w) => sum + w, 0) / powers.length;
    return { hours: energy / watts, watts };
  }
  const first = samples[0];
  const last = samples[samples.length - 1];
  const drop = first && last && samples.length >= 2 ? first.pct - last.pct : 0;
  return { hours: drop >= 1 ? (elapsed_ms / HOUR_MS) * (100 / drop) : null, watts: null };
}

/** Hours and minutes, the minutes rounded (60 of them carried into the hours); minutes alone under an hour. */
export function format_runtime_hours(hours: number): string {
  return format_minutes(Math.round(hours * 60), 59);
}
