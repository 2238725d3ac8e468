import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { report } from '../testing/report_fixtures';
import type { Report } from './report';
import {
  delete_report,
  load_reports,
  MAX_REPORTS,
  new_report_id,
  REPORTS_KEY,
  save_later_fields,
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

  it('reads no reports when local storage itself cannot be reached, and stores none', () => {
    use_storage(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(load_reports()).toEqual([]);
    expect(save_report(report())).toEqual({ stored: false, dropped: 0 });
  });

  it('passes over entries that are no objects', () => {
    localStorage.setItem(REPORTS_KEY, JSON.stringify([null, 7, 'ZR-1', [], numbered(2)]));
    expect(ids()).toEqual(['ZR-2']);
    save_report(numbered(3));
    expect(ids()).toEqual(['ZR-3', 'ZR-2']);
  });
});

const store_ids = (list: string[]) =>
  localStorage.setItem(REPORTS_KEY, JSON.stringify(list.map((id) => report({ id }))));

describe('save_report', () => {
  it.each([
    ['puts a new report in front', ['ZR-2', 'ZR-1'], 'ZR-3', ['ZR-3', 'ZR-2', 'ZR-1']],
    ['stores a first report', [], 'ZR-1', ['ZR-1']],
    ['keeps an older report in its place', ['ZR-3', 'ZR-2', 'ZR-1'], 'ZR-1', ['ZR-3', 'ZR-2', 'ZR-1']],
    ['keeps a middle report in its place', ['ZR-3', 'ZR-2', 'ZR-1'], 'ZR-2', ['ZR-3', 'ZR-2', 'ZR-1']],
    ['keeps the newest report in front', ['ZR-3', 'ZR-2', 'ZR-1'], 'ZR-3', ['ZR-3', 'ZR-2', 'ZR-1']],
    ['keeps an id stored twice once, in its first place', ['ZR-1', 'ZR-2', 'ZR-1'], 'ZR-1', ['ZR-1', 'ZR-2']],
  ])('%s', (_, before, id, after) => {
    store_ids(before);
    const saved = report({ id, alerts: ['res.tamper'] });
    expect(save_report(saved)).toEqual({ stored: true, dropped: 0 });
    expect(ids()).toEqual(after);
    expect(load_reports().filter((r) => r.id === id)).toEqual([saved]);
  });

  it('drops the report stored first past the limit, whatever its creation time', () => {
    // The first report stored is the newest by creation time; the others are ever older.
    for (let i = 0; i < MAX_REPORTS; i++) {
      const createdAt = new Date(Date.UTC(2025, 0, 1) - i * 60_000).toISOString();
      save_report(numbered(i, { createdAt }));
    }
    save_report(numbered(100, { createdAt: '2020-01-01T00:00:00.000Z' }));
    const stored = ids();
    expect(stored).toHaveLength(MAX_REPORTS);
    expect([stored.slice(0, 2), stored.at(-1)]).toEqual([['ZR-100', 'ZR-49'], 'ZR-1']);
    expect(stored).not.toContain('ZR-0');

    // Saving the last one again keeps it, last, and drops nothing.
    expect(save_report(numbered(1, { alerts: ['res.tamper'] }))).toEqual({ stored: true, dropped: 0 });
    expect(ids()).toEqual(stored);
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

  it('drops the reports stored longest ago until the new one fits, and says how many', () => {
    const storage = new SmallStorage(size(5));
    use_storage(storage);
    for (let i = 1; i <= 5; i++) save_report(numbered(i));
    expect(ids()).toEqual(['ZR-5', 'ZR-4', 'ZR-3', 'ZR-2', 'ZR-1']);

    expect(save_report(numbered(6))).toEqual({ stored: true, dropped: 1 });
    expect(ids()).toEqual(['ZR-6', 'ZR-5', 'ZR-4', 'ZR-3', 'ZR-2']);

    // About two reports long, so only two of the others fit beside it.
    expect(save_report(numbered(7, { alerts: ['x'.repeat(size(1))] as Report['alerts'] }))).toEqual({ stored: true, dropped: 3 });
    expect(ids()).toEqual(['ZR-7', 'ZR-6', 'ZR-5']);
  });

  it('makes room for a grown report at the end of the list by dropping others, never it', () => {
    const storage = new SmallStorage(size(4));
    use_storage(storage);
    for (let i = 1; i <= 4; i++) save_report(numbered(i));
    expect(save_report(numbered(1, { alerts: ['x'.repeat(size(1))] as Report['alerts'] }))).toEqual({ stored: true, dropped: 2 });
    expect(ids()).toEqual(['ZR-4', 'ZR-1']);
  });

  it('leaves the stored list as it was when the new report cannot fit even alone', () => {
    const storage = new SmallStorage(size(3));
    use_storage(storage);
    save_report(numbered(1));
    save_report(numbered(2));
    expect(save_report(numbered(3, { alerts: ['x'.repeat(size(3))] as Report['alerts'] }))).toEqual({ stored: false, dropped: 0 });
    expect(ids()).toEqual(['ZR-2', 'ZR-1']);
  });

  it('gives up at once on a failure other than full storage', () => {
    const storage = new SmallStorage(0, new DOMException('denied', 'SecurityError'));
    use_storage(storage);
    expect(save_report(numbered(1))).toEqual({ stored: false, dropped: 0 });
    expect(storage.writes).toBe(1);
    expect(ids()).toEqual([]);
  });
});

describe('save_later_fields', () => {
  const share = { id: 's', url: 'https://x/s', expiresAt: '2099-01-01T00:00:00.000Z' };
  const software = { os_updates: [], apps: [], cli_packages: 2, sources: ['brew'] };

  it('adds its field to the stored record, which keeps what the copy lacks and its place', () => {
    save_report(numbered(1, { share }));
    save_report(numbered(2));
    // A copy taken before the link was made.
    const saved = save_later_fields(numbered(1), { software });
    expect(saved).toEqual({ report: numbered(1, { share, software }), outcome: { stored: true, dropped: 0 } });
    expect(load_reports()).toEqual([numbered(2), numbered(1, { share, software })]);
  });

  it('stores the copy, in front, when its report is no longer stored', () => {
    save_report(numbered(2));
    const saved = save_later_fields(numbered(1), { reqSentUrl: 'https://x/q' });
    expect(saved.report).toEqual(numbered(1, { reqSentUrl: 'https://x/q' }));
    expect(ids()).toEqual(['ZR-1', 'ZR-2']);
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
