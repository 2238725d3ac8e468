import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  LEGACY_BENCH_KEY,
  load_legacy_bench,
  load_saved_net_speed,
  NET_KEY,
  save_net_speed,
} from './net_speed_store';

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('the stored measurement', () => {
  it('is written as {net, at} with the standard date text and read back', () => {
    const { saved, stored } = save_net_speed({ down_mbps: 87, ping_ms: 14 }, new Date(Date.UTC(2025, 5, 1, 12, 30)));
    expect(stored).toBe(true);
    expect(localStorage.getItem(NET_KEY)).toBe('{"net":{"down_mbps":87,"ping_ms":14},"at":"2025-06-01T12:30:00.000Z"}');
    expect(load_saved_net_speed()).toEqual(saved);
  });

  it.each([
    ['absent', null],
    ['not JSON', '{net'],
    ['no object', '[1]'],
    ['without a time', '{"net":{"down_mbps":5,"ping_ms":3}}'],
    ['with a net of another shape', '{"net":{"down_mbps":"fast","ping_ms":3},"at":"2025-06-01T12:30:00.000Z"}'],
  ])('%s reads as none', (_, text) => {
    if (text !== null) localStorage.setItem(NET_KEY, text);
    expect(load_saved_net_speed()).toBeNull();
  });

  it('answers the measurement, and that it is not stored, when storage refuses the write', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const { saved, stored } = save_net_speed({ down_mbps: 3, ping_ms: 90 });
    expect([saved.net, stored]).toEqual([{ down_mbps: 3, ping_ms: 90 }, false]);
  });
});

describe('the earlier version record', () => {
  it.each([
    ['absent', null, null],
    ['not JSON', 'nope', null],
    ['a JSON number', '42', null],
    ['an object', '{"net":{"down_mbps":40,"ping_ms":9},"at":"2024-01-01T00:00:00.000Z","cpu":1}', { net: { down_mbps: 40, ping_ms: 9 }, at: '2024-01-01T00:00:00.000Z', cpu: 1 }],
  ])('%s reads as %j', (_, text, expected) => {
    if (text !== null) localStorage.setItem(LEGACY_BENCH_KEY, text);
    expect(load_legacy_bench()).toEqual(expected);
  });
});
