// The user's two settings, kept whole as one JSON object in the web view's local storage.

import type { Language } from '../frame/i18n/translate';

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

function stored_value(): unknown {
  return JSON.parse(localStorage.getItem(SETTINGS_KEY) ?? 'null');
}

/** The stored settings with defaults filled in; unreadable or malformed storage gives the defaults. */
export function load_settings(): AppSettings {
  let stored: unknown;
  try {
    stored = stored_value();
  } catch {
    stored = null;
  }
  const fields = (stored !== null && typeof stored === 'object' ? stored : {}) as Record<string, unknown>;
  return {
    lang: fields.lang === 'vi' || fields.lang === 'en' ? fields.lang : default_language(),
    theme: typeof fields.theme === 'string' ? fields.theme : 'system',
  };
}

/** Writes the whole object; a failed write is ignored and the settings still apply for this run. */
export function save_settings(settings: AppSettings): void {
  try {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify({ lang: settings.lang, theme: settings.theme }));
  } catch {
    // Storage full or unavailable: nothing to tell the user.
  }
}
