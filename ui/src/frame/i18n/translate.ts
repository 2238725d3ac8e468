// Text lookup in the current language, value words and detail rows of native records, and the
// locale's number and date forms. Every visible text of the page goes through here.

import { has_own } from '../has_own';
import type { DetailRow } from '../records';
import { en, type TextKey } from './en';
import { vi } from './vi';

export type Language = 'vi' | 'en';

/** Values for `{name}` placeholders, by name. */
export type Values = Readonly<Record<string, string | number>>;

export type Tables = Readonly<Record<Language, Readonly<Record<string, string>>>>;

const TABLES: Tables = { vi, en };

let language: Language = 'vi';

/**
 * The text of `key` in `lang`: English when English has the key, else Vietnamese, else nothing.
 * Presence decides, so a present empty text is a text.
 */
export function pick_text(tables: Tables, lang: Language, key: string): string | undefined {
  if (lang === 'en' && has_own(tables.en, key)) return tables.en[key];
  if (has_own(tables.vi, key)) return tables.vi[key];
  return undefined;
}

const PLACEHOLDER = /\{([A-Za-z0-9]+)\}/g;

/**
 * Fills the placeholders of `text` in one pass over the text itself, so a value that happens to
 * contain "{name}" is inserted as it is and never filled again. A placeholder without a value
 * stays as written.
 */
export function fill_placeholders(text: string, values: Values): string {
  return text.replace(PLACEHOLDER, (whole, name: string) =>
    has_own(values, name) ? String(values[name]) : whole,
  );
}

/**
 * A key as the caller wrote it: one written whole (or chosen among keys written whole) must be a
 * key of the tables; one built at run time, such as `check.${id}` of a text id, is any text, and
 * the key scan of the tests looks for those.
 */
/** Whether a key built or read at run time is one of the tables'. */
export const is_text_key = (key: string): key is TextKey => has_own(en, key);

export type KeyOf<K extends string> = K extends TextKey ? K : {} extends Record<K, 1> ? K : TextKey;

export function translate<K extends string>(key: KeyOf<K>, values?: Values): string {
  const text = pick_text(TABLES, language, key) ?? key;
  return values ? fill_placeholders(text, values) : text;
}

/**
 * The text of `key` for a count: at n = 1 the key's own singular form, `key` followed by ".one"
 * (English says "1 day"; Vietnamese keeps one text for every count). The caller still passes the
 * formatted count among the values.
 */
export function translate_count<K extends string>(key: KeyOf<K>, n: number, values: Values): string {
  const whole: string = n === 1 ? `${key}.one` : key;
  return translate(whole, values);
}

/** The value word of a raw native value ("Verified" → "val.Verified"), or the value itself. */
export function translate_value(value: string): string {
  return pick_text(TABLES, language, `val.${value}`) ?? value;
}

/** A native value that is exactly a figure and a unit of size or frequency ("494.4 GB"). */
const FIGURE_AND_UNIT = /^(\d+(?:\.(\d+))?) (TB|GB|MB|GHz|MHz|Hz)$/;

/**
 * The shown value of a hardware detail row: its format with the arguments, else a figure with its
 * unit in the locale's number form ("494,4 GB" in Vietnamese), else its value word.
 */
export function detail_row_text(row: DetailRow): string {
  if (row.fmt) {
    const values: Record<string, string> = {};
    (row.args ?? []).forEach((arg, i) => (values[`a${i}`] = figure_text(arg) ?? arg));
    return translate(row.fmt, values);
  }
  return figure_text(row.value) ?? translate_value(row.value);
}

/** A native figure with its unit in the locale's number form; nothing for any other text. */
function figure_text(value: string): string | undefined {
  const figure = FIGURE_AND_UNIT.exec(value);
  return figure ? `${format_number(Number(figure[1]), figure[2]?.length ?? 0)} ${figure[3]}` : undefined;
}

export function set_language(lang: Language): void {
  language = lang;
  if (typeof document !== 'undefined') document.documentElement.lang = lang;
}

export function current_language(): Language {
  return language;
}

export function number_locale(): string {
  return language === 'en' ? 'en-US' : 'vi-VN';
}

/**
 * The format kept under `id`, made the first time it is asked for: making one costs the script
 * engine far more than using it, and lists of stored things format a figure or time per line.
 */
function kept_format<T>(formats: Map<string, T>, id: string, make: () => T): T {
  let format = formats.get(id);
  if (format === undefined) {
    format = make();
    formats.set(id, format);
  }
  return format;
}

const number_formats = new Map<string, Intl.NumberFormat>();
const date_time_formats = new Map<string, Intl.DateTimeFormat>();

/** `n` with grouped thousands and at most `digits` fraction digits, halves away from zero. */
export function format_number(n: number, digits = 0): string {
  const locale = number_locale();
  const max = Math.min(20, Math.max(0, Math.trunc(digits)));
  const format = kept_format(number_formats, `${locale}/${max}`, () =>
    new Intl.NumberFormat(locale, { minimumFractionDigits: 0, maximumFractionDigits: max }),
  );
  return format.format(n);
}

/** Day, month, year, hour and minute of a time (milliseconds or ISO text) in the locale's order. */
export function format_date_time(time: number | string): string {
  const date = new Date(time);
  if (Number.isNaN(date.getTime())) return '–';
  const locale = number_locale();
  const format = kept_format(date_time_formats, locale, () =>
    new Intl.DateTimeFormat(locale, { day: '2-digit', month: '2-digit', year: 'numeric', hour: '2-digit', minute: '2-digit' }),
  );
  return format.format(date);
}

/** A month of 30.44 days, in milliseconds. */
const MONTH_MS = 2_630_016_000;

/** Whole months from the date to now (0 for a future date), or nothing for text that is no date. */
export function months_since(text: string): number | undefined {
  const at = Date.parse(text);
  if (Number.isNaN(at)) return undefined;
  return Math.max(0, Math.floor((Date.now() - at) / MONTH_MS));
}
