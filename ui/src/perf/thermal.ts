// The verdicts of the thermal test: how much of its speed the processor keeps under load, and
// what the fans say about the cooling.

import type { FanReadings } from '../frame/records';

/** The length of the test's load, seconds. */
export const THERMAL_TEST_SECS = 45;
/** Below this share of its early speed the processor throttles. */
export const SUSTAIN_OK_PCT = 85;

const mean = (values: readonly number[]) => values.reduce((sum, v) => sum + v, 0) / values.length;

/**
 * The work of the last 5 seconds against that of seconds 2 to 6, in whole percent; nothing for a
 * run of 12 seconds or less.
 */
export function sustain_pct(series: readonly number[] | null): number | null {
  if (!series || series.length <= 12) return null;
  return Math.round((mean(series.slice(-5)) / Math.max(1, mean(series.slice(2, 7)))) * 100);
}

export type FanVerdict = 'none' | 'spun' | 'stuck' | 'quiet';

/** What the fans did under load; nothing until both the fans and the processor have answered. */
export function fan_verdict(
  fan_count: number | null,
  top_rpm: number | null,
  series: readonly number[] | null,
): FanVerdict | null {
  if (fan_count === null || series === null) return null;
  if (fan_count === 0) return 'none';
  if ((top_rpm ?? 0) >= 1) return 'spun';
  const pct = sustain_pct(series);
  if (pct !== null && pct < SUSTAIN_OK_PCT) return 'stuck';
  return 'quiet';
}

/** The highest fan speed seen so far, after one more reading; a reading without fans changes nothing. */
export function top_fan_speed(previous: number | null, readings: FanReadings): number | null {
  if (readings.fans.length === 0) return previous;
  return Math.max(previous ?? 0, ...readings.fans.map((fan) => fan.rpm ?? 0));
}
