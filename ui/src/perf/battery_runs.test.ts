import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import type { BatterySample } from '../frame/records';
import {
  BATTERY_RUNS_KEY,
  battery_runtime_estimate,
  format_runtime_hours,
  load_battery_runs,
  save_battery_run,
  type BatteryRun,
} from './battery_runs';

const sample = (pct: number, watts: number | null = null, full_wh: number | null = 52): BatterySample => ({
  pct,
  plugged: false,
  watts,
  full_wh,
});
const MIN = 60_000;

beforeEach(() => {
  set_language('en');
  localStorage.clear();
});
afterEach(() => set_language('vi'));

describe('the runtime estimate', () => {
  it.each([
    ['three power readings and the full energy', [sample(80, 6), sample(80, 7), sample(79, 8)], 10 * MIN, 52 / 7, 7, '7 h 26 min'],
    // Readings of no power are no readings.
    ['power readings besides zero and none', [sample(80, 6), sample(80, 0), sample(80, null), sample(80, 7), sample(79, 8)], 10 * MIN, 52 / 7, 7, '7 h 26 min'],
    ['the energy of the first sample that has one', [sample(80, 6, 0), sample(80, 7, null), sample(79, 8, 60)], 10 * MIN, 60 / 7, 7, '8 h 34 min'],
    // Without enough power readings, the charge used up over the time.
    ['no power readings', [sample(80), sample(79), sample(78)], 10 * MIN, (10 / 60) * 50, null, '8 h 20 min'],
    ['two power readings', [sample(80, 6), sample(78, 7)], 10 * MIN, (10 / 60) * 50, null, '8 h 20 min'],
    ['no full energy', [sample(80, 6, null), sample(80, 7, null), sample(78, 8, null)], 10 * MIN, (10 / 60) * 50, null, '8 h 20 min'],
    ['no charge used', [sample(80), sample(80)], 10 * MIN, null, null, null],
    ['less than 1 % used', [sample(80), sample(79.5)], 10 * MIN, null, null, null],
    ['one sample', [sample(80)], 10 * MIN, null, null, null],
    ['no samples', [], 10 * MIN, null, null, null],
  ])('from %s', (_, samples, elapsed, hours, watts, shown) => {
    const estimate = battery_runtime_estimate(samples, elapsed);
    expect(estimate.watts).toBe(watts);
    if (hours === null) expect(estimate.hours).toBeNull();
    else expect(estimate.hours).toBeCloseTo(hours, 9);
    expect(estimate.hours === null ? null : format_runtime_hours(estimate.hours)).toBe(shown);
  });

  it.each([
    [0.5, '30 min'],
    [0.004, '0 min'],
    [0.999, '1 h 0 min'],
    [1, '1 h 0 min'],
    [1.995, '2 h 0 min'],
    [7.43, '7 h 26 min'],
    [12.25, '12 h 15 min'],
  ])('shows %f hours as %j', (hours, text) => {
    expect(format_runtime_hours(hours)).toBe(text);
  });

  it('speaks the page language', () => {
    set_language('vi');
    expect([format_runtime_hours(0.5), format_runtime_hours(7.43)]).toEqual(['30 phút', '7 giờ 26 phút']);
  });
});

describe('the kept runs', () => {
  const run = (n: number): BatteryRun => ({
    at: `2025-06-${String(n).padStart(2, '0')}T10:00:00.000Z`,
    mode: n % 2 ? 'light' : 'heavy',
    hours: n,
    watts: n % 2 ? null : 7.5,
    mins: 10,
  });

  it('keep the newest ten, newest first, with every field', () => {
    for (let n = 1; n <= 11; n++) save_battery_run(run(n));
    const kept = load_battery_runs();
    expect(kept.map((r) => r.hours)).toEqual([11, 10, 9, 8, 7, 6, 5, 4, 3, 2]);
    expect(JSON.parse(localStorage.getItem(BATTERY_RUNS_KEY)!)[1]).toEqual(run(10));
  });

  it('read what they can of a damaged list', () => {
    localStorage.setItem(
      BATTERY_RUNS_KEY,
      JSON.stringify([run(1), { ...run(2), mode: 'sprint' }, { at: '2025-01-01T00:00:00Z', mode: 'light', hours: 5, watts: null }]),
    );
    expect(load_battery_runs()).toEqual([run(1), { at: '2025-01-01T00:00:00Z', mode: 'light', hours: 5, watts: null, mins: null }]);
    localStorage.setItem(BATTERY_RUNS_KEY, '{');
    expect(load_battery_runs()).toEqual([]);
  });
});
