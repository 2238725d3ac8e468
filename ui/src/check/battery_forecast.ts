// When the battery will reach 80 % health, from the first and the last of the checks that read it.

import { GOOD_BATTERY_PCT } from '../frame/battery_grade';
import { translate, translate_count } from '../frame/i18n/translate';

/** One check's battery reading: its time in milliseconds and the health in percent. */
export interface ForecastPoint {
  at: number;
  v: number;
}

const DAY_MS = 86_400_000;
/** Fewer days than this tell a decline apart from the noise of one reading. */
const MIN_SPAN_DAYS = 14;
/** A slower change, in points per day, counts as none. */
const STABLE_SLOPE = -0.001;

export function battery_forecast(points: readonly ForecastPoint[]): string {
  const first = points[0];
  const last = points[points.length - 1];
  if (!first || !last || points.length < 2) return translate('hist.fcNone');
  const span = (last.at - first.at) / DAY_MS;
  if (span < MIN_SPAN_DAYS) {
    const d = Math.max(0, Math.round(span));
    return translate_count('hist.fcWait', d, { d });
  }
  const slope = (last.v - first.v) / span;
  if (slope >= STABLE_SLOPE) return translate('hist.fcStable');
  if (last.v <= GOOD_BATTERY_PCT) return translate('hist.fcBelow');
  const m = Math.round((last.v - GOOD_BATTERY_PCT) / -slope / 30);
  return translate_count('hist.fcMonths', m, { m });
}
