// Lists that the tests and the inventory keep in the web view's local storage as JSON arrays.

/**
 * The stored list under `key`, each entry passed through `read` (which answers null for an entry
 * it cannot use, so one damaged entry does not cost the others); a missing key, text that is not
 * JSON or a value that is not an array gives the empty list.
 */
export function load_stored_list<T>(key: string, read: (entry: unknown) => T | null): T[] {
  try {
    const parsed: unknown = JSON.parse(window.localStorage.getItem(key) ?? '[]');
    if (!Array.isArray(parsed)) return [];
    return parsed.map(read).filter((entry): entry is T => entry !== null);
  } catch {
    return [];
  }
}

/** Stores the list as JSON text; a failed write (storage full or unavailable) is ignored. */
export function save_stored_list(key: string, list: readonly unknown[]): void {
  try {
    window.localStorage.setItem(key, JSON.stringify(list));
  } catch {
    // The page goes on showing the list it has.
  }
}
