import { describe, expect, it } from 'vitest';
import { battery_grade_from_health } from './battery_grade';

describe('battery_grade_from_health', () => {
  it.each([
    [100, 'good'],
    [80, 'good'],
    [79.9, 'worn'],
    [70, 'worn'],
    [69.9, 'replace'],
    [0, 'replace'],
  ])('%s gives %s', (health, grade) => {
    expect(battery_grade_from_health(health)).toBe(grade);
  });
});
