// The verdicts of the thermal test: how much of its speed the processor keeps under load, and
// what the fans say about the cooling.

import type { FanReadings, TopProcess } from '../frame/records';

/** The length of the test's load, seconds. */
export const THERMAL_TEST_SECS = 45;
/** Below this share of its early speed the processor throttles. */
export const SUSTAIN_OK_PCT = 85;

/**
 * Above this share of all processors, other programs took enough of the machine during the run
 * that a drop in speed says nothing about the cooling.
 */
export const BUSY_PCT = 25;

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

/**
 * What the fans did under load. Nothing until both the fans and the processor have answered, and
 * nothing where the run cannot tell: a run that failed, fan speeds that were never read, or a
 * drop while other programs were busy, which may be theirs.
 */
export function fan_verdict(
  fan_count: number | null,
  top_rpm: number | null,
  series: readonly number[] | null,
  others_busy: boolean | null,
): FanVerdict | null {
  if (fan_count === null || series === null) return null;
  if (fan_count === 0) return 'none';
  if (top_rpm !== null && top_rpm >= 1) return 'spun';
  const pct = sustain_pct(series);
  if (pct === null || top_rpm === null || others_busy === true) return null;
  return pct < SUSTAIN_OK_PCT ? 'stuck' : 'quiet';
}

/**
 * The fan card's caption after a run that gave no verdict, saying what kept it: the run failed,
 * the speeds were never read, or (else) other programs were busy.
 */
export function fan_unjudged_caption(pct: number | null, top_rpm: number | null): string {
  if (pct === null) return 'th.notRun';
  return top_rpm === null ? 'th.fanUnread' : 'th.busy';
}

/** The highest fan speed seen so far, after one more reading; a fan whose speed was not read adds nothing. */
export function top_fan_speed(previous: number | null, readings: FanReadings): number | null {
  const speeds = readings.fans.flatMap((fan) => (fan.rpm === null ? [] : [fan.rpm]));
  return speeds.length === 0 ? previous : Math.max(previous ?? 0, ...speeds);
}

/**
 * Whether a group of the live process list is Pralix's own: the program, which runs the processor
 * load, and the web view's processes, which draw the page and its graphics load.
 */
export function is_own_process(name: string): boolean {
  return /^pralix/i.test(name) || /webkit/i.test(name);
}

/** The share of all processors, in percent, that other programs took in one live reading. */
export function others_share(top: readonly TopProcess[]): number {
  return top.reduce((sum, group) => sum + (is_own_process(group.name) ? 0 : group.cpu_pct), 0);
}

/** Whether other programs were busy over a run, from each live reading's share; not known without one. */
export function others_busy(shares: readonly number[]): boolean | null {
  return shares.length === 0 ? null : mean(shares) > BUSY_PCT;
}
