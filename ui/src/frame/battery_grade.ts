import type { BatteryGrade } from './records';

/** The grade of a battery health in percent: good from 80, worn from 70, else replace. */
export function battery_grade_from_health(health_pct: number): BatteryGrade {
  if (health_pct >= 80) return 'good';
  if (health_pct >= 70) return 'worn';
  return 'replace';
}
