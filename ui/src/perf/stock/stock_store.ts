// The inventory list of every device examined here, kept in local storage on this computer only.

import { is_json_object } from '../../frame/is_json_object';
import { number_or_null, readable_ids, text } from '../../frame/readable_records';
import type { DeviceIds } from '../../frame/records';
import { load_stored_list, save_stored_list } from '../stored_list';

export const STOCK_KEY = 'pralix.stock.v1';

/** One inventory entry; its keys are stored in this order. */
export interface StockEntry {
  model: string;
  os: string;
  /** Total storage in GB of 10^9 bytes. */
  storage_gb: number | null;
  /** Battery health in percent. */
  battery_pct: number | null;
  ids: DeviceIds;
  /** The serial number, or the first IMEI when the serial is empty. */
  key: string;
  /** When the entry was last added, ISO 8601 in UTC with milliseconds. */
  at: string;
}

/** An entry as a page hands it over, before it is keyed and dated. */
export type NewStockEntry = Omit<StockEntry, 'key' | 'at'>;

/** The identity of a device: its serial, else its first IMEI; empty when it reports neither. */
export const stock_key = (ids: DeviceIds): string => ids.serial || (ids.imei[0] ?? '');

/** A stored entry without its key or time cannot be matched or shown; other fields fall back to empty. */
function readable_entry(value: unknown): StockEntry | null {
  if (!is_json_object(value) || typeof value.key !== 'string' || value.key === '' || typeof value.at !== 'string') {
    return null;
  }
  return {
    model: text(value.model),
    os: text(value.os),
    storage_gb: number_or_null(value.storage_gb),
    battery_pct: number_or_null(value.battery_pct),
    ids: readable_ids(is_json_object(value.ids) ? value.ids : {}),
    key: value.key,
    at: value.at,
  };
}

export const load_stock = (): StockEntry[] => load_stored_list(STOCK_KEY, readable_entry);

export const save_stock = (list: readonly StockEntry[]): void => save_stored_list(STOCK_KEY, list);

/**
 * Adds the entries in the given order, each first in the list in place of any older entry of its
 * key; an entry that reports neither serial nor IMEI is left out. Saves and answers the new list.
 */
export function add_stock_entries(entries: readonly NewStockEntry[], now: Date = new Date()): StockEntry[] {
  let list = load_stock();
  const at = now.toISOString();
  for (const entry of entries) {
    const key = stock_key(entry.ids);
    if (key === '') continue;
    const { model, os, storage_gb, battery_pct } = entry;
    // A cable page's record may lack an id field; stored entries always hold all five.
    const ids = readable_ids({ ...entry.ids });
    list = [{ model, os, storage_gb, battery_pct, ids, key, at }, ...list.filter((e) => e.key !== key)];
  }
  save_stock(list);
  return list;
}

export function remove_stock_entry(key: string): StockEntry[] {
  const list = load_stock().filter((e) => e.key !== key);
  save_stock(list);
  return list;
}

export function clear_stock(): StockEntry[] {
  save_stock([]);
  return [];
}

/** Lower case without white space, ":" and "-", so any punctuation of an address matches. */
const normalised = (text: string): string => text.trim().toLowerCase().replace(/[\s:-]/g, '');

/** True when the query is empty or lies within the model, model number, serial, an IMEI or a MAC address. */
export function stock_entry_matches(entry: StockEntry, query: string): boolean {
  const wanted = normalised(query);
  if (wanted === '') return true;
  const { ids } = entry;
  return [entry.model, ids.model_number, ids.serial, ...ids.imei, ids.wifi_mac, ids.bt_mac].some((field) =>
    normalised(field).includes(wanted),
  );
}
