import { afterEach, describe, expect, it, vi } from 'vitest';
import { default_language, load_settings, save_settings, SETTINGS_KEY } from './app_settings';

const prefer = (tag: string | undefined) => vi.spyOn(navigator, 'language', 'get').mockReturnValue(tag as string);

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('default_language', () => {
  it.each([
    ['vi', 'vi'],
    ['vi-VN', 'vi'],
    ['VI-vn', 'vi'],
    ['en-US', 'en'],
    ['fr', 'en'],
    ['', 'en'],
    [undefined, 'en'],
  ])('for the preferred tag %j is %s', (tag, expected) => {
    prefer(tag);
    expect(default_language()).toBe(expected);
  });
});

describe('load_settings', () => {
  it.each([
    ['nothing stored', null, { lang: 'vi', theme: 'system' }],
    ['both fields', '{"lang":"en","theme":"dark"}', { lang: 'en', theme: 'dark' }],
    ['an unknown language', '{"lang":"de","theme":"dark"}', { lang: 'vi', theme: 'dark' }],
    ['an unknown theme word', '{"lang":"en","theme":"sepia"}', { lang: 'en', theme: 'sepia' }],
    ['a null theme', '{"lang":"en","theme":null}', { lang: 'en', theme: 'system' }],
    ['text that is no JSON', '{lang: en', { lang: 'vi', theme: 'system' }],
    ['JSON that is no object', '"en"', { lang: 'vi', theme: 'system' }],
    ['a list', '["en","dark"]', { lang: 'vi', theme: 'system' }],
  ])('with %s', (_, stored, expected) => {
    prefer('vi-VN');
    if (stored !== null) localStorage.setItem(SETTINGS_KEY, stored);
    expect(load_settings()).toEqual(expected);
  });

  it('gives the defaults when storage cannot be read', () => {
    prefer('en-GB');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(load_settings()).toEqual({ lang: 'en', theme: 'system' });
  });
});

describe('save_settings', () => {
  it('writes the whole object in field order and reads it back', () => {
    save_settings({ lang: 'en', theme: 'dark' });
    expect(localStorage.getItem(SETTINGS_KEY)).toBe('{"lang":"en","theme":"dark"}');
    expect(load_settings()).toEqual({ lang: 'en', theme: 'dark' });
  });

  it('ignores a failed write', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => save_settings({ lang: 'vi', theme: 'light' })).not.toThrow();
  });
});
