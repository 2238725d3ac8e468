// Values that the page keeps in the web view's local storage as JSON text.
//
// A stored text that is there but cannot be read is never written over: the write that would
// replace it first copies it to a key of its own beside it, "<key>.unreadable.<ISO time>", where
// it stays for whoever recovers it. A reading that had to leave something out (an entry of
// another shape) counts as unreadable for this, since writing back what was read would lose the
// rest.

/** What a key held when it was read. */
export interface Stored<T> {
  /** The value read; null when the key is missing or its text cannot be read. */
  value: T | null;
  /** The text as it was stored; null when the key is missing or storage cannot be reached. */
  text: string | null;
  /** Whether the text went whole into the value (a missing key does too). */
  whole: boolean;
}

/** The value of a parsed text, and whether all of it went into the value. */
export interface Reading<T> {
  value: T;
  whole: boolean;
}

/** Reads a parsed text as a value of the key's kind; null when it is no such value at all. */
export type StoredReader<T> = (parsed: unknown) => Reading<T> | null;

export const UNREADABLE_INFIX = '.unreadable.';

/** The web view's local storage; null where the page may not reach it. */
export function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function stored_text(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function read_stored<T>(key: string, read: StoredReader<T>): Stored<T> {
  const text = stored_text(key);
  if (text === null) return { value: null, text, whole: true };
  let reading: Reading<T> | null;
  try {
    reading = read(JSON.parse(text));
  } catch {
    reading = null;
  }
  return { value: reading?.value ?? null, text, whole: reading?.whole ?? false };
}

/** The key that an unreadable text of `key` is kept under: one that holds nothing yet. */
function aside_key(store: Storage, key: string, now: Date): string {
  const base = `${key}${UNREADABLE_INFIX}${now.toISOString()}`;
  let aside = base;
  for (let n = 2; store.getItem(aside) !== null; n++) aside = `${base}.${n}`;
  return aside;
}

/**
 * Makes the key free to be written over, as it was read in `before`: a text that did not read
 * whole is first copied aside. False when it could not be (storage full or unreachable): the
 * key must then keep its text.
 */
export function keep_unreadable(key: string, before: Stored<unknown>, now = new Date()): boolean {
  if (before.whole || before.text === null) return true;
  const store = storage();
  if (!store) return false;
  try {
    store.setItem(aside_key(store, key, now), before.text);
    return true;
  } catch {
    return false;
  }
}

/**
 * Stores the value as JSON text in place of what the key held when it was read in `before`.
 * Answers whether the value is stored now; a failed write (storage full or unreachable) leaves
 * the key as it was.
 */
export function write_stored(key: string, before: Stored<unknown>, value: unknown): boolean {
  if (!keep_unreadable(key, before)) return false;
  try {
    const store = storage();
    store?.setItem(key, JSON.stringify(value));
    return store !== null;
  } catch {
    return false;
  }
}
