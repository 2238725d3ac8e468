// The newest network measurement of the overview's tile, kept in local storage, and the record an
// earlier version left, which is only read.

import { is_json_object } from '../frame/is_json_object';
import type { JsonObject, NetSpeedResult } from '../frame/records';
import { read_stored, write_stored, type StoredReader } from '../frame/stored_json';

export const NET_KEY = 'pralix.net.v1';
export const LEGACY_BENCH_KEY = 'pralix.bench.v1';

export interface SavedNetSpeed {
  net: NetSpeedResult;
  /** ISO 8601 in UTC with milliseconds. */
  at: string;
}

/** The value as a saved measurement, or null when it does not have that shape. */
export function as_saved_net_speed(value: unknown): SavedNetSpeed | null {
  if (!is_json_object(value) || !is_json_object(value.net) || typeof value.at !== 'string') return null;
  const { down_mbps, ping_ms } = value.net;
  if (typeof down_mbps !== 'number' || typeof ping_ms !== 'number') return null;
  return { net: { down_mbps, ping_ms }, at: value.at };
}

const read_saved: StoredReader<SavedNetSpeed> = (parsed) => {
  const value = as_saved_net_speed(parsed);
  return value && { value, whole: true };
};

/** The stored measurement; null when there is none or it cannot be read. */
export const load_saved_net_speed = (): SavedNetSpeed | null => read_stored(NET_KEY, read_saved).value;

/** A measurement as it was saved, and whether storage took it. */
export interface NetSpeedSave {
  saved: SavedNetSpeed;
  stored: boolean;
}

/** Stores the measurement as made now (or at `at`), keeping an unreadable stored one aside first. */
export function save_net_speed(net: NetSpeedResult, at: Date = new Date()): NetSpeedSave {
  const saved = { net, at: at.toISOString() };
  return { saved, stored: write_stored(NET_KEY, read_stored(NET_KEY, read_saved), saved) };
}

/** The earlier version's record, or null when it is absent or not a JSON object. */
export const load_legacy_bench = (): JsonObject | null =>
  read_stored(LEGACY_BENCH_KEY, (parsed) => (is_json_object(parsed) ? { value: parsed, whole: true } : null)).value;
