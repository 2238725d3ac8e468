import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { report } from './fixtures';
import type { Report } from './report';
import {
  delete_report,
  load_reports,
  MAX_REPORTS,
  new_report_id,
  REPORTS_KEY,
  save_report,
} from './report_store';

/** A local storage that holds at most `capacity` characters of values and throws like WebKit. */
class SmallStorage implements Storage {
  items = new Map<string, string>();
  writes = 0;
  constructor(
    private capacity: number,
    private failure = new DOMException('The quota has been exceeded.', 'QuotaExceededError'),
  ) {}
  get length() {
    return this.items.size;
  }
  key(i: number) {
    return [...this.items.keys()][i] ?? null;
  }
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.writes++;
    const others = [...this.items].reduce((n, [k, v]) => (k === key ? n : n + v.length), 0);
    if (others + value.length > this.capacity) throw this.failure;
    this.items.set(key, value);
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
  clear() {
    this.items.clear();
  }
}

function use_storage(storage: Storage | (() => never)) {
  const descriptor =
    typeof storage === 'function' ? { get: storage } : { get: () => storage };
  Object.defineProperty(window, 'localStorage', { ...descriptor, configurable: true });
}

const ids = () => load_reports().map((r) => r.id);
const numbered = (i: number, over: Partial<Report> = {}) => report({ id: `ZR-${i}`, ...over });

let original: PropertyDescriptor | undefined;
beforeEach(() => {
  original = Object.getOwnPropertyDescriptor(window, 'localStorage');
  localStorage.clear();
});
afterEach(() => {
  if (original) Object.defineProperty(window, 'localStorage', original);
  localStorage.clear();
  vi.useRealTimers();
});

describe('load_reports', () => {
  it.each([
    ['no entry', null],
    ['text that is no JSON', '[{"id":'],
    ['an object', '{"id":"ZR-1"}'],
    ['a string', '"[]"'],
    ['null', 'null'],
  ])('reads %s as no reports and leaves it stored', (_, stored) => {
    if (stored !== null) localStorage.setItem(REPORTS_KEY, stored);
    expect(load_reports()).toEqual([]);
    expect(localStorage.getItem(REPORTS_KEY)).toBe(stored);
  });

  it('reads no reports when local storage itself cannot be reached', () => {
    use_storage(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(load_reports()).toEqual([]);
    expect(() => save_report(report())).not.toThrow();
  });

  it('passes over entries that are no objects', () => {
    localStorage.setItem(REPORTS_KEY, JSON.stringify([null, 7, 'ZR-1', [], numbered(2)]));
    expect(ids()).toEqual(['ZR-2']);
    save_report(numbered(3));
    expect(ids()).toEqual(['ZR-3', 'ZR-2']);
  });
});

describe('save_report', () => {
  it('stores the report saved last in front and a re-saved report once, moved to the front', () => {
    save_report(numbered(1));
    save_report(numbered(2));
    save_report(numbered(3));
    expect(ids()).toEqual(['ZR-3', 'ZR-2', 'ZR-1']);

    const share = { id: 's', url: 'https://x/s', expiresAt: '2099-01-01T00:00:00.000Z' };
    const shared = numbered(1, { share });
    save_report(shared);
    expect(ids()).toEqual(['ZR-1', 'ZR-3', 'ZR-2']);
    expect(load_reports()[0]).toEqual(shared);
  });

  it('drops the report saved longest ago past the limit, whatever its creation time', () => {
    // The first report saved is the newest by creation time; the others are ever older.
    for (let i = 0; i < MAX_REPORTS; i++) {
      const createdAt = new Date(Date.UTC(2025, 0, 1) - i * 60_000).toISOString();
      save_report(numbered(i, { createdAt }));
    }
    save_report(numbered(1)); // saved again: now the newest saved, ZR-0 the oldest saved
    save_report(numbered(100, { createdAt: '2020-01-01T00:00:00.000Z' }));

    const stored = ids();
    expect(stored).toHaveLength(MAX_REPORTS);
    expect(stored.slice(0, 3)).toEqual(['ZR-100', 'ZR-1', 'ZR-49']);
    expect(stored).not.toContain('ZR-0');
    expect(stored.at(-1)).toBe('ZR-2');
  });

  it('writes absent fields not at all and null fields as null', () => {
    save_report(report({ net: null, software: undefined }));
    const stored = JSON.parse(localStorage.getItem(REPORTS_KEY)!)[0];
    expect(stored).toHaveProperty('net', null);
    expect(stored).not.toHaveProperty('software');
    expect(Object.keys(stored).slice(0, 3)).toEqual(['id', 'createdAt', 'purpose']);
  });
});

describe('save_report on full storage', () => {
  const size = (n: number) =>
    JSON.stringify(Array.from({ length: n }, (_, i) => numbered(i))).length;

  it('drops the reports saved longest ago until the new one fits', () => {
    const storage = new SmallStorage(size(5));
    use_storage(storage);
    for (let i = 1; i <= 5; i++) save_report(numbered(i));
    expect(ids()).toEqual(['ZR-5', 'ZR-4', 'ZR-3', 'ZR-2', 'ZR-1']);

    save_report(numbered(6));
    expect(ids()).toEqual(['ZR-6', 'ZR-5', 'ZR-4', 'ZR-3', 'ZR-2']);

    // About two reports long, so only two of the others fit beside it.
    save_report(numbered(7, { alerts: ['x'.repeat(size(1))] }));
    expect(ids()).toEqual(['ZR-7', 'ZR-6', 'ZR-5']);
  });

  it('leaves the stored list as it was when the new report cannot fit even alone', () => {
    const storage = new SmallStorage(size(3));
    use_storage(storage);
    save_report(numbered(1));
    save_report(numbered(2));
    expect(() => save_report(numbered(3, { alerts: ['x'.repeat(size(3))] }))).not.toThrow();
    expect(ids()).toEqual(['ZR-2', 'ZR-1']);
  });

  it('gives up at once on a failure other than full storage', () => {
    const storage = new SmallStorage(0, new DOMException('denied', 'SecurityError'));
    use_storage(storage);
    expect(() => save_report(numbered(1))).not.toThrow();
    expect(storage.writes).toBe(1);
    expect(ids()).toEqual([]);
  });
});

describe('delete_report', () => {
  it('removes the report with that id, down to an empty list', () => {
    save_report(numbered(1));
    save_report(numbered(2));
    delete_report('ZR-1');
    expect(ids()).toEqual(['ZR-2']);
    delete_report('ZR-9');
    expect(ids()).toEqual(['ZR-2']);
    delete_report('ZR-2');
    expect(localStorage.getItem(REPORTS_KEY)).toBe('[]');
  });
});

describe('new_report_id', () => {
  it.each([
    [0, 'ZR-0'],
    [35, 'ZR-Z'],
    [36, 'ZR-10'],
    [36 ** 8 - 1, 'ZR-ZZZZZZZZ'],
  ])('writes the time %d in upper-case base 36', (now, id) => {
    vi.useFakeTimers({ now });
    expect(new_report_id()).toBe(id);
  });

  it('has eight digits of the current time until 2059', () => {
    const now = Date.UTC(2025, 11, 20, 10, 30);
    vi.useFakeTimers({ now });
    const id = new_report_id();
    expect(id).toMatch(/^ZR-[0-9A-Z]{8}$/);
    expect(parseInt(id.slice(3), 36)).toBe(now);
  });
});
