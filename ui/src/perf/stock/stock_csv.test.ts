import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../../frame/i18n/translate';
import { device_ids } from '../fixtures';
import {
  csv_model_number_cell,
  csv_quote,
  csv_text_cell,
  local_minute,
  minute_format,
  stock_csv_document,
  stock_csv_row,
  stock_row_key,
} from './stock_csv';
import { add_stock_entries, load_stock, type StockEntry } from './stock_store';

// A local time, so the expected cells hold whatever the machine's time zone.
const AT = new Date(2025, 2, 1, 9, 5, 30);
const LATER = new Date(2025, 2, 2, 18, 40, 0);

const mac = {
  model: 'MacBook Air (M2, 2022)',
  os: 'macOS 14.5',
  storage_gb: 255.5,
  battery_pct: 91.4,
  ids: device_ids({ serial: 'C02XK1ZZJG5H', wifi_mac: 'a4:83:e7:01:02:03', bt_mac: 'a4:83:e7:01:02:04', model_number: 'A2681' }),
};
const phone = {
  model: 'iPhone 13 "mini"',
  os: 'iOS 17.5',
  storage_gb: null,
  battery_pct: 88.5,
  ids: device_ids({ imei: ['356938035643809', '356938035643817'], model_number: '0123' }),
};

const BOM = '\uFEFF';
const MAC_ROW =
  '"2025-03-02 18:40","MacBook Air (M2, 2022)",="C02XK1ZZJG5H",,,"a4:83:e7:01:02:03","a4:83:e7:01:02:04",256,91,"macOS 14.5","A2681"';
const PHONE_ROW = '"2025-03-01 09:05","iPhone 13 ""mini""",,="356938035643809",="356938035643817","","",,89,"iOS 17.5",="0123"';

/** The cells of one CSV line as a spreadsheet splits them: quoted fields with doubled quotes, else up to the comma. */
function split_cells(line: string): string[] {
  const cells: string[] = [];
  let i = 0;
  for (;;) {
    let cell = '';
    if (line[i] === '"') {
      for (i++; i < line.length && !(line[i] === '"' && line[i + 1] !== '"'); i++) {
        cell += line[i];
        if (line[i] === '"') i++;
      }
      i++;
    } else {
      const end = line.indexOf(',', i);
      cell = line.slice(i, end < 0 ? line.length : end);
      i = end < 0 ? line.length : end;
    }
    cells.push(cell);
    if (line[i] !== ',') return cells;
    i++;
  }
}

beforeEach(() => localStorage.clear());
afterEach(() => set_language('vi'));

describe('the time of an entry', () => {
  const ZONES = ['UTC', 'Asia/Ho_Chi_Minh', 'America/Los_Angeles', 'Asia/Kolkata', 'Pacific/Chatham', 'America/St_Johns', 'Europe/Stockholm'];
  // Each time in the zones above: half-hour and 45-minute offsets, both sides of the date line, a
  // new year, a leap day, and the mornings of daylight saving time's start and end.
  const TIMES: [string, string[]][] = [
    ['2025-03-01T09:05:00.000Z', ['2025-03-01 09:05', '2025-03-01 16:05', '2025-03-01 01:05', '2025-03-01 14:35', '2025-03-01 22:50', '2025-03-01 05:35', '2025-03-01 10:05']],
    ['2024-12-31T23:59:59.999Z', ['2024-12-31 23:59', '2025-01-01 06:59', '2024-12-31 15:59', '2025-01-01 05:29', '2025-01-01 13:44', '2024-12-31 20:29', '2025-01-01 00:59']],
    ['2025-03-09T10:30:00.000Z', ['2025-03-09 10:30', '2025-03-09 17:30', '2025-03-09 03:30', '2025-03-09 16:00', '2025-03-10 00:15', '2025-03-09 08:00', '2025-03-09 11:30']],
    ['2025-10-26T00:30:00.000Z', ['2025-10-26 00:30', '2025-10-26 07:30', '2025-10-25 17:30', '2025-10-26 06:00', '2025-10-26 14:15', '2025-10-25 22:00', '2025-10-26 02:30']],
    ['2024-02-29T00:00:00.000Z', ['2024-02-29 00:00', '2024-02-29 07:00', '2024-02-28 16:00', '2024-02-29 05:30', '2024-02-29 13:45', '2024-02-28 20:30', '2024-02-29 01:00']],
    ['1999-12-31T16:59:30.000Z', ['1999-12-31 16:59', '1999-12-31 23:59', '1999-12-31 08:59', '1999-12-31 22:29', '2000-01-01 06:44', '1999-12-31 13:29', '1999-12-31 17:59']],
  ];

  it.each(TIMES)('%s reads to the minute in each zone', (iso, texts) => {
    expect(ZONES.map((zone) => local_minute(iso, minute_format(zone)))).toEqual(texts);
    // The "sv-SE" date and time, cut after the minutes: what the inventory has always shown.
    expect(ZONES.map((zone) => new Date(iso).toLocaleString('sv-SE', { timeZone: zone }).slice(0, 16))).toEqual(texts);
  });

  it("reads in this computer's zone, and text that is no time as nothing", () => {
    expect(local_minute('2025-03-01T09:05:30.000Z')).toBe(new Date('2025-03-01T09:05:30.000Z').toLocaleString('sv-SE').slice(0, 16));
    expect([local_minute('yesterday'), local_minute('')]).toEqual(['', '']);
  });
});

describe('the inventory document', () => {
  it.each([
    [
      'en',
      '"Time","Model","Serial","IMEI 1","IMEI 2","MAC Wi-Fi","MAC Bluetooth","Storage (GB)","Battery (%)","OS","Model number"',
    ],
    [
      'vi',
      '"Thời điểm","Đời máy","Serial","IMEI 1","IMEI 2","MAC Wi-Fi","MAC Bluetooth","Dung lượng (GB)","Pin (%)","Hệ điều hành","Mã model"',
    ],
  ] as const)('in %s is a byte-order mark, the header and a row per device, CR LF after each', (lang, header) => {
    set_language(lang);
    add_stock_entries([mac, phone], AT);
    // The same serial again: its row is replaced by the newer one, moved first.
    const { list } = add_stock_entries([{ ...mac, battery_pct: 90.6 }], LATER);
    expect(list.map((e) => e.key)).toEqual(['C02XK1ZZJG5H', '356938035643809']);
    expect(stock_csv_document(load_stock())).toBe(`${BOM}${header}\r\n${MAC_ROW}\r\n${PHONE_ROW}\r\n`);
    expect(stock_csv_document([])).toBe(`${BOM}${header}\r\n`);
  });
});

describe('cells that come from a device', () => {
  it.each([
    // A spreadsheet must never compute what a device reports.
    [csv_quote, '=HYPERLINK("http://x","y")', `"'=HYPERLINK(""http://x"",""y"")"`],
    [csv_quote, '+1', `"'+1"`],
    [csv_quote, '-2', `"'-2"`],
    [csv_quote, '@SUM(A1)', `"'@SUM(A1)"`],
    [csv_quote, '\tcmd', `"'\tcmd"`],
    [csv_quote, '\r=1+1', `"' =1+1"`],
    [csv_quote, 'Mac\r\nBook', '"Mac  Book"'],
    [csv_quote, 'say "hi"', '"say ""hi"""'],
    [csv_quote, '', '""'],
    // Plain identifiers keep the form that holds digits as text, as earlier files have them.
    [csv_text_cell, 'C02XK1ZZJG5H', '="C02XK1ZZJG5H"'],
    [csv_text_cell, '00356938035643809', '="00356938035643809"'],
    [csv_text_cell, 'SN 12/3-4_5.6', '="SN 12/3-4_5.6"'],
    [csv_text_cell, 'SN\n42', '="SN 42"'],
    [csv_text_cell, 'A'.repeat(255), `="${'A'.repeat(255)}"`],
    // Longer than a formula's string may be: a spreadsheet would show an error in its place.
    [csv_text_cell, 'A'.repeat(256), `"'${'A'.repeat(256)}"`],
    [csv_text_cell, '', ''],
    // Anything else could close the quotes or start a formula: it is text behind an apostrophe.
    [csv_text_cell, 'AB"),=1+("', `"'AB""),=1+("""`],
    [csv_text_cell, '=1+1', `"'=1+1"`],
    [csv_text_cell, 'Số-1', `"'Số-1"`],
    [csv_model_number_cell, '0123', '="0123"'],
    [csv_model_number_cell, 'A2337', '"A2337"'],
    [csv_model_number_cell, '-1', `"'-1"`],
    [csv_model_number_cell, '', ''],
  ])('%o of %j is %s', (cell, text, written) => {
    expect((cell as (t: string) => string)(text)).toBe(written);
  });

  it.each([
    // Serial, its cell as a spreadsheet reads it, the key the stick matches rows by.
    ['C02XK1ZZJG5H', '="C02XK1ZZJG5H"', 'C02XK1ZZJG5H'],
    ['SN\r\n42', '="SN  42"', 'SN  42'],
    ['AB"),=1+("', `'AB"),=1+("`, `'AB""),=1+(""`],
    ['=cmd|" /c calc"!A1', `'=cmd|" /c calc"!A1`, `'=cmd|"" /c calc""!A1`],
    ['7'.repeat(1100), `'${'7'.repeat(1100)}`, `'${'7'.repeat(1100)}`],
  ])('keep serial %j in one cell, read as %j, found again by the key %j', (serial, read, key) => {
    const [entry] = add_stock_entries([{ ...mac, ids: { ...mac.ids, serial } }], AT).list as [StockEntry];
    const row = stock_csv_row(entry);
    const cells = split_cells(row);
    expect([cells.length, cells[1], cells[2], cells[10]]).toEqual([11, mac.model, read, 'A2681']);
    expect(stock_row_key(entry)).toBe(key);
    expect(row).toContain(`"${key}"`);
  });
});
