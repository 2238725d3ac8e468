// The inventory as CSV, for the export to Downloads and the file on a USB stick alike.
//
// Serials, IMEIs and models come from the devices themselves, so no cell may reach a spreadsheet
// as a formula or break its line: line breaks become blanks, and a text that a spreadsheet would
// read as a formula is written behind an apostrophe.

import { translate } from '../../frame/i18n/translate';
import type { StockEntry } from './stock_store';

const one_line = (text: string): string => text.replace(/[\r\n]/g, ' ');

/** A cell beginning with one of these is read as a formula. */
const FORMULA_START = /^[=+\-@\t\r]/;

/** Texts that are safe inside a ="…" cell: every real serial and IMEI. */
const PLAIN_ID = /^[A-Za-z0-9 ._/-]+$/;

/**
 * Longest text kept in a ="…" cell: a spreadsheet takes it as a formula, and formulas hold
 * strings of at most 255 characters (LibreOffice shows a longer one as an error).
 */
const FORMULA_TEXT_MAX = 255;

const quoted = (text: string): string => `"${text.replace(/"/g, '""')}"`;

/**
 * The text in double quotes, inner quotes doubled; a text a spreadsheet would compute gets a
 * leading apostrophe. The start is judged before line breaks become blanks, so a text that
 * begins with a carriage return gets its apostrophe too.
 */
export function csv_quote(text: string): string {
  const line = one_line(text);
  return quoted(FORMULA_START.test(text) ? `'${line}` : line);
}

/**
 * An identifier kept as text, so long digit strings and leading zeros survive: ="…". A text with
 * other characters than letters, digits, blanks and ". _ / -", or longer than a formula's string
 * may be, is written behind an apostrophe instead. Empty for an empty text.
 */
export function csv_text_cell(text: string): string {
  if (text === '') return '';
  const line = one_line(text);
  return PLAIN_ID.test(line) && line.length <= FORMULA_TEXT_MAX ? `="${line}"` : quoted(`'${line}`);
}

/** Digits only as text (leading zeros kept), any other model number quoted, nothing as nothing. */
export function csv_model_number_cell(text: string): string {
  if (text === '') return '';
  return /^[0-9]+$/.test(text) ? csv_text_cell(text) : csv_quote(text);
}

/**
 * What the stick's file matches a device's rows by: the text between the quotes of its serial
 * cell (the serial itself for every plain serial); empty without a serial.
 */
export function stock_row_key(entry: StockEntry): string {
  const cell = csv_text_cell(entry.ids.serial);
  return cell.slice(cell.indexOf('"') + 1, cell.lastIndexOf('"'));
}

/** The "sv-SE" form of a time to the minute, YYYY-MM-DD HH:MM, in a zone (this computer's when none is named). */
export const minute_format = (timeZone?: string): Intl.DateTimeFormat =>
  new Intl.DateTimeFormat('sv-SE', {
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
    timeZone,
  });

// Made once, in the zone of its first use: making a format costs the script engine more than all
// else a row of the list does, and the list and its export have thousands of rows.
let local_minutes: Intl.DateTimeFormat | undefined;

/** The date and time of an ISO time as YYYY-MM-DD HH:MM, here or in `format`'s zone; empty for text that is no time. */
export function local_minute(iso: string, format: Intl.DateTimeFormat = (local_minutes ??= minute_format())): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? '' : format.format(date);
}

/** Halves upward; empty for nothing. */
const whole = (n: number | null): string => (n === null ? '' : String(Math.round(n)));

export function stock_csv_header(): string {
  return [
    translate('stk.colTime'),
    translate('stk.colModel'),
    'Serial',
    'IMEI 1',
    'IMEI 2',
    'MAC Wi-Fi',
    'MAC Bluetooth',
    translate('stk.colStorage'),
    translate('stk.colBattery'),
    translate('stk.colOs'),
    translate('stk.colModelNo'),
  ]
    .map(csv_quote)
    .join(',');
}

export function stock_csv_row(entry: StockEntry): string {
  const { ids } = entry;
  return [
    csv_quote(local_minute(entry.at)),
    csv_quote(entry.model),
    csv_text_cell(ids.serial),
    csv_text_cell(ids.imei[0] ?? ''),
    csv_text_cell(ids.imei[1] ?? ''),
    csv_quote(ids.wifi_mac),
    csv_quote(ids.bt_mac),
    whole(entry.storage_gb),
    whole(entry.battery_pct),
    csv_quote(entry.os),
    csv_model_number_cell(ids.model_number),
  ].join(',');
}

/** The whole file: a byte-order mark, the header and one row per entry, CR LF after each line. */
export function stock_csv_document(entries: readonly StockEntry[]): string {
  return `\uFEFF${[stock_csv_header(), ...entries.map(stock_csv_row)].join('\r\n')}\r\n`;
}
