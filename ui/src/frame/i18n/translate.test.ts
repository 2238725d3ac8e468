import { afterEach, describe, expect, it, vi as mock } from 'vitest';
import type { DetailRow } from '../records';
import {
  current_language,
  detail_row_text,
  fill_placeholders,
  format_date_time,
  format_number,
  months_since,
  number_locale,
  pick_text,
  set_language,
  translate,
  translate_count,
  translate_value,
  type Language,
  type Tables,
} from './translate';

afterEach(() => {
  set_language('vi');
  mock.useRealTimers();
});

describe('pick_text', () => {
  const tables: Tables = {
    vi: { both: 'cả hai', viOnly: 'chỉ tiếng Việt', emptyVi: '', enEmpty: 'có chữ' },
    en: { both: 'both', enEmpty: '' },
  };

  it.each([
    ['en', 'both', 'both'],
    ['vi', 'both', 'cả hai'],
    ['en', 'viOnly', 'chỉ tiếng Việt'],
    ['en', 'enEmpty', ''],
    ['vi', 'emptyVi', ''],
    ['en', 'missing', undefined],
    ['vi', 'missing', undefined],
    ['vi', 'constructor', undefined],
    ['en', 'toString', undefined],
  ] as [Language, string, string | undefined][])('%s %s gives %j', (lang, key, expected) => {
    expect(pick_text(tables, lang, key)).toBe(expected);
  });
});

describe('translate', () => {
  it.each([
    ['vi', 'share.copy', undefined, 'Chép link'],
    ['en', 'share.copy', undefined, 'Copy link'],
    ['vi', 'lw.readingSub', undefined, ''],
    ['en', 'lw.readingSub', undefined, ''],
    ['en', 'no.such.key', undefined, 'no.such.key'],
    ['vi', 'no.such.key', { n: 1 }, 'no.such.key'],
    ['en', 'sto.daysAgo', { n: 1 }, '1 days ago'],
    ['vi', 'sto.daysAgo', { n: 12 }, '12 ngày trước'],
    ['en', 'sto.daysAgo', undefined, '{n} days ago'],
    ['en', 'sto.daysAgo', { m: 3 }, '{n} days ago'],
    ['en', 'disk.usage', { used: 1234.5, free: 20 }, '1234.5 GB used · 20 GB free'],
    ['en', 'fmt.display', { a0: 'Built-in', a1: '2560 × 1600' }, 'Built-in · 2560 × 1600'],
  ] as [Language, string, Record<string, string | number> | undefined, string][])(
    '%s %s %j gives %j',
    (lang, key, values, expected) => {
      set_language(lang);
      expect(translate(key, values)).toBe(expected);
    },
  );
});

describe('translate_count', () => {
  // English takes the singular at exactly one; Vietnamese has one text for every count.
  it.each([
    ['en', 'cr.times', 1, { n: '1' }, '1 time'],
    ['en', 'cr.times', 2, { n: '2' }, '2 times'],
    ['en', 'cr.times', 0, { n: '0' }, '0 times'],
    ['vi', 'cr.times', 1, { n: '1' }, '1 lần'],
    ['en', 'cr.crashedN', 1, { what: 'Kernel panic', n: '1' }, 'Kernel panic: 1 time'],
    ['en', 'sw.osSome', 1, { n: '1' }, '1 update pending'],
    ['en', 'sw.appsSome', 1, { n: '1' }, '1 app'],
    ['en', 'sw.cli', 1, { n: '1' }, '1 command-line package (Homebrew) has an update'],
    ['en', 'sto.staleSum', 1, { n: '1', d: 90, size: '2 GB' }, '1 app not opened in 90+ days, using 2 GB'],
    ['en', 'sto.appsSub', 1, { n: '1', size: '2 GB' }, '1 app · 2 GB'],
    ['en', 'sto.appsSub', 1_001, { n: '1,001', size: '2 GB' }, '1,001 apps · 2 GB'],
    ['en', 'rep.count', 1, { n: '1' }, '1 report saved on this device'],
    ['en', 'hist.eyebrow', 1, { n: '1' }, '1 check · stored on this device'],
    ['en', 'hist.fcWait', 1, { d: 1 }, 'Only 1 day of data, at least 14 are needed to forecast.'],
    ['en', 'hist.fcMonths', 1, { m: 1 }, 'At the current rate, the battery reaches 80% in about 1 month.'],
    ['en', 'lf.eyebrow', 1, { n: '1' }, '1 file of 300 MB+ in your folders'],
    ['en', 'lf.sum', 1, { n: '1', size: '1 GB' }, '1 file · 1 GB'],
    ['en', 'su.eyebrow', 1, { n: '1' }, '1 item at startup · turn off in settings, nothing deleted'],
    ['en', 'cz.slotsVal', 1, { n: '1', u: '1' }, '1 slot, 1 in use'],
    ['en', 'dc.last', 1, { s: 1 }, 'Last time: 1 point'],
    ['en', 'res.savedDropped', 1, { n: '1' }, '1 older report was removed to make room.'],
    ['vi', 'su.eyebrow', 1, { n: '1' }, '1 mục chạy cùng máy · tắt trong cài đặt, không xoá gì'],
  ] as [Language, string, number, Record<string, string | number>, string][])(
    '%s %s at %d gives %j',
    (lang, key, n, values, expected) => {
      set_language(lang);
      expect(translate_count(key, n, values)).toBe(expected);
    },
  );

});

describe('fill_placeholders', () => {
  it.each([
    ['{a} and {a}', { a: 'x' }, 'x and x'],
    ['{a}{b}', { a: '{b}', b: 'B' }, '{b}B'],
    ['{a}', { a: '$& $1 <b>' }, '$& $1 <b>'],
    ['{a} {missing}', { a: 1 }, '1 {missing}'],
    ['{ a } {a-b}', { a: 1 }, '{ a } {a-b}'],
    ['{n}', { n: -0.5 }, '-0.5'],
    ['{toString}', {}, '{toString}'],
  ] as [string, Record<string, string | number>, string][])('%j with %j gives %j', (text, values, expected) => {
    expect(fill_placeholders(text, values)).toBe(expected);
  });
});

describe('translate_value and detail_row_text', () => {
  it.each([
    ['en', { key: 'd.smart', value: 'Verified' }, 'Good (Verified)'],
    ['vi', { key: 'd.smart', value: 'Verified' }, 'Tốt (Verified)'],
    ['en', { key: 'd.wifi', value: 'no' }, 'Not found'],
    ['en', { key: 'd.diskBus', value: 'Apple Fabric' }, 'Apple Fabric'],
    ['en', { key: 'd.cores', value: '10', fmt: 'fmt.coresPerfEff', args: ['10', '8', '2'] }, '10 (8 performance + 2 efficiency)'],
    ['vi', { key: 'd.cores', value: '10', fmt: 'fmt.coresPerfEff', args: ['10', '8', '2'] }, '10 (8 hiệu năng + 2 tiết kiệm)'],
    ['en', { key: 'd.cores', value: '10', fmt: 'fmt.coresPerfEff' }, '{a0} ({a1} performance + {a2} efficiency)'],
    ['en', { key: 'd.gpu', value: 'M2 · 10', fmt: 'fmt.gpuCores', args: ['Apple M2'] }, 'Apple M2 · {a1} cores'],
    ['en', { key: 'd.gpu', value: 'yes', fmt: '' }, 'Yes'],
    ['en', { key: 'd.gpu', value: 'x', fmt: 'fmt.unknown', args: ['a'] }, 'fmt.unknown'],
    // A value that is exactly a figure and a unit takes the locale's number form; nothing else does.
    ['vi', { key: 'd.diskSize', value: '494.4 GB' }, '494,4 GB'],
    ['en', { key: 'd.diskSize', value: '494.4 GB' }, '494.4 GB'],
    ['vi', { key: 'd.diskSize', value: '1000.25 GB' }, '1.000,25 GB'],
    ['vi', { key: 'd.ram', value: '16 GB' }, '16 GB'],
    ['vi', { key: 'd.chip', value: '2.42 GHz' }, '2,42 GHz'],
    ['vi', { key: 'd.vram', value: '1.5 TB' }, '1,5 TB'],
    ['vi', { key: 'd.displayBuiltin', value: '120.5 Hz' }, '120,5 Hz'],
    ['vi', { key: 'd.chip', value: 'Intel Core i7 2.6 GHz' }, 'Intel Core i7 2.6 GHz'],
    ['vi', { key: 'd.diskSize', value: '494.4 GB free' }, '494.4 GB free'],
    ['vi', { key: 'd.diskSize', value: '494.4 GiB' }, '494.4 GiB'],
    ['vi', { key: 'd.diskSize', value: '494.4GB' }, '494.4GB'],
    // So does a format's argument that is exactly one, as the host's disk size; a longer one does not.
    ['vi', { key: 'd.displayBuiltin', value: 'x', fmt: 'fmt.display', args: ['LCD', '2.5 Hz'] }, 'LCD · 2,5 Hz'],
    ['vi', { key: 'd.diskSize', value: 'x', fmt: 'fmt.disk', args: ['/dev/sda', '1000.2 GB'] }, '/dev/sda · 1.000,2 GB'],
    ['vi', { key: 'd.displayBuiltin', value: 'x', fmt: 'fmt.display', args: ['LCD', '2560 × 1600 @ 60.5 Hz'] }, 'LCD · 2560 × 1600 @ 60.5 Hz'],
    ['vi', { key: 'd.cores', value: 'x', fmt: 'fmt.coresThreads', args: ['4', '8'] }, '4 (8 luồng)'],
  ] as [Language, DetailRow, string][])('%s %j shows %j', (lang, row, expected) => {
    set_language(lang);
    expect(detail_row_text(row)).toBe(expected);
  });

  it('shows a raw value without a value word unchanged', () => {
    set_language('en');
    expect(translate_value('Healthy')).toBe('Good (Healthy)');
    expect(translate_value('Spinning')).toBe('Spinning');
    expect(translate_value('')).toBe('');
  });
});

describe('set_language', () => {
  it('switches the language, the locale and the document language', () => {
    expect(current_language()).toBe('vi');
    expect(number_locale()).toBe('vi-VN');
    set_language('en');
    expect(current_language()).toBe('en');
    expect(number_locale()).toBe('en-US');
    expect(document.documentElement.lang).toBe('en');
    expect(translate('cf.yes')).toBe('Delete');
    set_language('vi');
    expect(document.documentElement.lang).toBe('vi');
    expect(translate('cf.yes')).toBe('Xoá');
  });
});

describe('format_number', () => {
  it.each([
    ['en', 1234.56, 1, '1,234.6'],
    ['vi', 1234.56, 1, '1.234,6'],
    ['en', 2.5, 0, '3'],
    ['en', -2.5, 0, '-3'],
    ['vi', 2.5, undefined, '3'],
    ['en', 1.5, 2, '1.5'],
    ['vi', 1.5, 2, '1,5'],
    ['en', 1234567, 0, '1,234,567'],
    ['vi', 1234567, 0, '1.234.567'],
    ['en', 0.05, 1, '0.1'],
    ['en', 7, -3, '7'],
  ] as [Language, number, number | undefined, string][])('%s %d with %s digits gives %j', (lang, n, digits, expected) => {
    set_language(lang);
    expect(format_number(n, digits)).toBe(expected);
  });
});

describe('format_date_time', () => {
  const at = new Date(2024, 2, 5, 9, 7).getTime();

  it.each([
    ['en', at, ['05', '03', '2024', '09', '07']],
    ['vi', at, ['05', '03', '2024', '09', '07']],
    ['en', new Date(at).toISOString(), ['05', '03', '2024', '09', '07']],
  ] as [Language, number | string, string[]][])('%s %s shows the two-digit parts', (lang, time, parts) => {
    set_language(lang);
    const text = format_date_time(time);
    for (const part of parts) expect(text).toContain(part);
  });

  it('orders the parts by locale', () => {
    set_language('en');
    const english = format_date_time(at);
    set_language('vi');
    const vietnamese = format_date_time(at);
    expect(english.indexOf('03')).toBeLessThan(english.indexOf('05'));
    expect(vietnamese.indexOf('05')).toBeLessThan(vietnamese.indexOf('03'));
  });

  it('shows a dash for a time that is no time', () => {
    expect(format_date_time('not a date')).toBe('–');
  });
});

describe('months_since', () => {
  const now = Date.UTC(2025, 0, 1);
  const day = 86_400_000;

  it.each([
    [new Date(now - 60 * day).toISOString(), 1],
    [new Date(now - 61 * day).toISOString(), 2],
    [new Date(now - 29 * day).toISOString(), 0],
    [new Date(now + 40 * day).toISOString(), 0],
    ['2023-01-01', 24],
    ['no date', undefined],
    ['', undefined],
  ] as [string, number | undefined][])('%s gives %s', (text, expected) => {
    mock.useFakeTimers({ now });
    expect(months_since(text)).toBe(expected);
  });
});
