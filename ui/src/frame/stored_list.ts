// Lists that the page keeps in the web view's local storage as JSON arrays.

import { read_stored, write_stored, type StoredReader } from './stored_json';

/**
 * Reads a stored array entry by entry: `read` answers null for an entry it cannot use, which is
 * left out, so that one damaged entry does not cost the others (the list then does not read
 * whole, and its text is kept aside before it is written over).
 */
export function list_reader<T>(read: (entry: unknown) => T | null): StoredReader<T[]> {
  return (parsed) => {
    if (!Array.isArray(parsed)) return null;
    const value = parsed.map(read).filter((entry): entry is T => entry !== null);
    return { value, whole: value.length === parsed.length };
  };
}

/** The stored list under `key`; a missing key, text that is not JSON or a value that is not an array gives the empty list. */
export function load_stored_list<T>(key: string, read: (entry: unknown) => T | null): T[] {
  return read_stored(key, list_reader(read)).value ?? [];
}

/** What a change of a stored list made: the changed list, and whether it is stored now. */
export interface ListChange<T> {
  list: T[];
  stored: boolean;
}

/**
 * Reads the list, changes it and writes the change back; a failed write (storage full or
 * unreachable) leaves the stored list as it was, and says so.
 */
export function change_stored_list<T>(
  key: string,
  read: (entry: unknown) => T | null,
  change: (list: T[]) => T[],
): ListChange<T> {
  const before = read_stored(key, list_reader(read));
  const list = change(before.value ?? []);
  return { list, stored: write_stored(key, before, list) };
}
