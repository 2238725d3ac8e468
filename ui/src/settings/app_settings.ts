// The user's two settings, kept whole as one JSON object in the web view's local storage.

import type { Language } from '../frame/i18n/translate';
import { read_stored, write_stored, type StoredReader } from '../frame/stored_json';

export interface AppSettings {
  lang: Language;
  /** "system", "light" or "dark"; any other stored word is kept and shows the light appearance. */
  theme: string;
}

export const SETTINGS_KEY = 'pralix.settings.v1';

/** Vietnamese when the web view prefers a "vi" language tag, English otherwise. */
export function default_language(): Language {
  const tag = typeof navigator === 'undefined' ? '' : (navigator.language ?? '');
  return tag.toLowerCase().startsWith('vi') ? 'vi' : 'en';
}

// Whether a stored field is one that the settings read as it stands.
const read_as_is = ([name, value]: [string, unknown]): boolean =>
  (name === 'lang' && (value === 'vi' || value === 'en')) || (name === 'theme' && typeof value === 'string');

// Any JSON object is the settings, its fields read one by one; anything else is unreadable. A
// field of another value or name reads as nothing, and the next save would lose it.
const read_fields: StoredReader<Record<string, unknown>> = (parsed) =>
  parsed !== null && typeof parsed === 'object' && !Array.isArray(parsed)
    ? { value: parsed as Record<string, unknown>, whole: Object.entries(parsed).every(read_as_is) }
    : null;

/** The stored settings with defaults filled in; unreadable or malformed storage gives the defaults. */
export function load_settings(): AppSettings {
  const fields = read_stored(SETTINGS_KEY, read_fields).value ?? {};
  return {
    lang: fields.lang === 'vi' || fields.lang === 'en' ? fields.lang : default_language(),
    theme: typeof fields.theme === 'string' ? fields.theme : 'system',
  };
}

/**
 * Writes the whole object, keeping an unreadable stored text aside first; false when it could not
 * be written (the settings still apply for this run).
 */
export function save_settings(settings: AppSettings): boolean {
  const before = read_stored(SETTINGS_KEY, read_fields);
  return write_stored(SETTINGS_KEY, before, { lang: settings.lang, theme: settings.theme });
}
