import { afterEach, describe, expect, it, vi as mock } from 'vitest';
import { set_language, type Language } from '../i18n/translate';
import { format_bytes, format_minutes, relative_age } from './format';

afterEach(() => {
  set_language('vi');
  mock.useRealTimers();
});

describe('format_bytes', () => {
  it.each([
    ['en', null, '–'],
    ['en', undefined, '–'],
    ['en', 0, '0 KB'],
    ['en', 499, '0 KB'],
    ['en', 500, '1 KB'],
    ['en', 999_999, '1,000 KB'],
    ['en', 1_000_000, '1 MB'],
    ['en', 999_499_999, '999 MB'],
    ['en', 1_000_000_000, '1 GB'],
    ['en', 1_500_000_000, '1.5 GB'],
    ['vi', 1_500_000_000, '1,5 GB'],
    ['en', 999_999_999_999, '1,000 GB'],
    ['en', 1_000_000_000_000, '1 TB'],
    ['en', 1_234_000_000_000, '1.23 TB'],
    ['vi', 1_234_000_000_000, '1,23 TB'],
    ['en', 1_235_000_000_000_000, '1,235 TB'],
  ] as [Language, number | null | undefined, string][])('%s %s gives %j', (lang, bytes, expected) => {
    set_language(lang);
    expect(format_bytes(bytes)).toBe(expected);
  });
});

describe('relative_age', () => {
  const now = Date.UTC(2025, 5, 1, 12);
  const ago = (days: number) => now / 1000 - days * 86_400;

  it.each([
    ['en', null, 'never opened'],
    ['en', ago(23 / 24), 'today'],
    ['en', ago(-3), 'today'],
    ['en', ago(1), '1 day ago'],
    ['en', ago(2), '2 days ago'],
    ['en', ago(29.9), '29 days ago'],
    ['en', ago(30), '1 month ago'],
    ['en', ago(45), '1 month ago'],
    ['en', ago(60), '2 months ago'],
    ['en', ago(364), '12 months ago'],
    ['en', ago(365), '1 year ago'],
    ['en', ago(400), '1 year ago'],
    ['en', ago(800), '2 years ago'],
    ['vi', ago(1), '1 ngày trước'],
    ['vi', ago(2), '2 ngày trước'],
    ['vi', ago(400), '1 năm trước'],
    ['vi', undefined, 'chưa mở lần nào'],
  ] as [Language, number | null | undefined, string][])('%s %s gives %j', (lang, t, expected) => {
    mock.useFakeTimers({ now });
    set_language(lang);
    expect(relative_age(t)).toBe(expected);
  });
});

describe('format_minutes', () => {
  it.each([
    ['en', 1, '1 min'],
    ['en', 7, '7 min'],
    ['en', 90, '90 min'],
    ['en', 91, '1 h 31 min'],
    ['en', 120, '2 h 0 min'],
    ['en', 1111, '18 h 31 min'],
    ['vi', 45, '45 phút'],
    ['vi', 1111, '18 giờ 31 phút'],
    ['en', 60_061, '1,001 h 1 min'],
  ] as [Language, number, string][])('%s %d minutes read %j', (lang, minutes, expected) => {
    set_language(lang);
    expect(format_minutes(minutes)).toBe(expected);
  });
});
