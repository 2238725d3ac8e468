// The newest network measurement of the overview's tile, kept in local storage, and the record an
// earlier version left, which is only read.

import { is_json_object } from '../frame/is_json_object';
import type { JsonObject, NetSpeedResult } from '../frame/records';

export const NET_KEY = 'pralix.net.v1';
export const LEGACY_BENCH_KEY = 'pralix.bench.v1';

export interface SavedNetSpeed {
  net: NetSpeedResult;
  /** ISO 8601 in UTC with milliseconds. */
  at: string;
}

function read_json(key: string): unknown {
  try {
    const text = window.localStorage.getItem(key);
    return text === null ? null : JSON.parse(text);
  } catch {
    return null;
  }
}


/** The value as a saved measurement, or null when it does not have that shape. */
export function as_saved_net_speed(value: unknown): SavedNetSpeed | null {
  if (!is_json_object(value) || !is_json_object(value.net) || typeof value.at !== 'string') return null;
  const { down_mbps, ping_ms } = value.net;
  if (typeof down_mbps !== 'number' || typeof ping_ms !== 'number') return null;
  return { net: { down_mbps, ping_ms }, at: value.at };
}

/** The stored measurement; null when there is none or it cannot be read. */
export function load_saved_net_speed(): SavedNetSpeed | null {
  return as_saved_net_speed(read_json(NET_KEY));
}

/** Stores the measurement as made now (or at `at`) and answers it; a failed write is ignored. */
export function save_net_speed(net: NetSpeedResult, at: Date = new Date()): SavedNetSpeed {
  const saved = { net, at: at.toISOString() };
  try {
    window.localStorage.setItem(NET_KEY, JSON.stringify(saved));
  } catch {
    // Storage full or unavailable: the measurement is still shown.
  }
  return saved;
}

/** The earlier version's record, or null when it is absent or not a JSON object. */
export function load_legacy_bench(): JsonObject | null {
  const value = read_json(LEGACY_BENCH_KEY);
  return is_json_object(value) ? value : null;
}
