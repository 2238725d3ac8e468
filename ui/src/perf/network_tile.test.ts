import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import { wifi } from '../testing/mac_fixtures';
import { LEGACY_BENCH_KEY, NET_KEY } from './net_speed_store';
import { first_measurement, net_tone, wifi_text } from './network_tile';

const measured = (down_mbps: number, at: string) => ({ net: { down_mbps, ping_ms: 12 }, at });

beforeEach(() => set_language('en'));
afterEach(() => localStorage.clear());

describe('the measurement the tile shows first', () => {
  const stored = measured(80, '2025-03-01T10:00:00.000Z');
  const report = measured(40, '2025-04-01T10:00:00.000Z');
  it.each([
    ['its own, newer than the report', stored, null, measured(20, '2025-01-01T00:00:00.000Z'), stored],
    ['the report, newer than its own', stored, null, report, report],
    ['the legacy one, newest of all', stored, measured(9, '2025-05-01T00:00:00.000Z'), report, measured(9, '2025-05-01T00:00:00.000Z')],
    ['not a legacy record without a measurement', null, { at: '2026-01-01T00:00:00.000Z', cpu: 3 }, null, null],
    ['none', null, null, null, null],
  ])('is %s', (_, own, legacy, last, want) => {
    if (own) localStorage.setItem(NET_KEY, JSON.stringify(own));
    if (legacy) localStorage.setItem(LEGACY_BENCH_KEY, JSON.stringify(legacy));
    expect(first_measurement(last)).toEqual(want);
  });

  it('skips a stored record that is not JSON', () => {
    localStorage.setItem(NET_KEY, '{"net":');
    expect(first_measurement(report)).toEqual(report);
  });
});

describe('net_tone', () => {
  it.each([
    [4, 'err'],
    [5, 'warn'],
    [24, 'warn'],
    [25, 'ok'],
  ])('of %i Mb/s is %s', (down, tone) => {
    expect(net_tone(down)).toBe(tone);
  });
});

describe('wifi_text', () => {
  it.each([
    [null, ''],
    [wifi({ connected: false }), 'Off'],
    [wifi(), 'Wi-Fi 6 · Good signal'],
    [wifi({ generation: null, signal_dbm: null }), 'Wi-Fi 802.11ax'],
    [wifi({ generation: null, standard: null, signal_dbm: -80 }), 'Weak signal'],
  ])('of %j is %j', (record, want) => {
    expect(wifi_text(record)).toBe(want);
  });
});
