// The inventory list of every device examined here, kept in local storage on this computer only.

import { is_json_object } from '../../frame/is_json_object';
import { number_or_null, readable_ids, text } from '../../frame/readable_records';
import type { DeviceIds } from '../../frame/records';
import { change_stored_list, load_stored_list, type ListChange } from '../../frame/stored_list';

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

/**
 * What a change of the inventory left: the list as it is stored now, and whether the change is in
 * it. A change that could not be written leaves the stored list as it was.
 */
export type StockChange = ListChange<StockEntry>;

function change_stock(change: (list: StockEntry[]) => StockEntry[]): StockChange {
  const made = change_stored_list(STOCK_KEY, readable_entry, change);
  return made.stored ? made : { list: load_stock(), stored: false };
}

/** The entry keyed and dated as it is stored; null for one that reports neither serial nor IMEI. */
function keyed_stock_entry(entry: NewStockEntry, at: string): StockEntry | null {
  const key = stock_key(entry.ids);
  if (key === '') return null;
  const { model, os, storage_gb, battery_pct } = entry;
  // A cable page's record may lack an id field; stored entries always hold all five.
  return { model, os, storage_gb, battery_pct, ids: readable_ids({ ...entry.ids }), key, at };
}

/**
 * Adds the entries in the given order, each first in the list in place of any older entry of its
 * key; an entry that reports neither serial nor IMEI is left out.
 */
export function add_stock_entries(entries: readonly NewStockEntry[], now: Date = new Date()): StockChange {
  const keyed = entries.map((entry) => keyed_stock_entry(entry, now.toISOString()));
  return change_stock((old) =>
    keyed.reduce((list, entry) => (entry ? [entry, ...list.filter((e) => e.key !== entry.key)] : list), old),
  );
}

export const remove_stock_entry = (key: string): StockChange => change_stock((list) => list.filter((e) => e.key !== key));

export const clear_stock = (): StockChange => change_stock(() => []);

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
