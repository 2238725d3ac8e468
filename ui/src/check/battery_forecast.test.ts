import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import { battery_forecast } from './battery_forecast';

beforeEach(() => set_language('en'));
afterEach(() => set_language('vi'));

const DAY = 86_400_000;
const at = (days: number, v: number) => ({ at: Date.UTC(2025, 0, 1) + days * DAY, v });

describe('battery_forecast', () => {
  it.each([
    ['no point', [], 'Needs at least 2 checks with a battery.'],
    ['one point', [at(0, 90)], 'Needs at least 2 checks with a battery.'],
    ['10.4 days', [at(0, 90), at(10.4, 89)], 'Only 10 days of data, at least 14 are needed to forecast.'],
    ['13.5 days, rounded half up', [at(0, 90), at(13.5, 89)], 'Only 14 days of data, at least 14 are needed to forecast.'],
    ['a last point older than the first', [at(30, 90), at(0, 88)], 'Only 0 days of data, at least 14 are needed to forecast.'],
    ['90 to 85 over 100 days', [at(0, 90), at(100, 85)], 'At the current rate, the battery reaches 80% in about 3 months.'],
    ['90 to 89.96 over 100 days', [at(0, 90), at(100, 89.96)], 'No battery decline seen in the tracked period.'],
    ['a battery already under 80 that is not declining', [at(0, 75), at(30, 75)], 'No battery decline seen in the tracked period.'],
    ['85 to 80 over 30 days', [at(0, 85), at(30, 80)], 'Battery is already below 80%.'],
    // Only the first and the last point count.
    ['a dip in between', [at(0, 90), at(50, 70), at(100, 85)], 'At the current rate, the battery reaches 80% in about 3 months.'],
  ])('for %s', (_, points, want) => {
    expect(battery_forecast(points)).toBe(want);
  });
});
