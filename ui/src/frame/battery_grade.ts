import type { BatteryGrade } from './records';

/** The battery health in percent from which a battery is good. */
export const GOOD_BATTERY_PCT = 80;
/** The battery health in percent from which a battery is worn; below it, it is to be replaced. */
export const WORN_BATTERY_PCT = 70;

/** The grade of a battery health in percent. */
export function battery_grade_from_health(health_pct: number): BatteryGrade {
  if (health_pct >= GOOD_BATTERY_PCT) return 'good';
  if (health_pct >= WORN_BATTERY_PCT) return 'worn';
  return 'replace';
}
