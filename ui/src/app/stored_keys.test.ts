// Every key the page writes in local storage, through the store that writes it: a stored text that
// cannot be read (or that reads only in part) is kept under a key of its own before the write
// replaces it, and a write that storage refuses says so and leaves the key as it was.

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { device_ids } from '../perf/fixtures';
import { FakeService } from '../testing/fake_service';
import { report } from '../testing/report_fixtures';
import { create_remote_request, load_remote_requests, REQUESTS_KEY } from '../check/service/remote_requests';
import { BATTERY_RUNS_KEY, load_battery_runs, save_battery_run } from '../perf/battery_runs';
import { load_saved_net_speed, NET_KEY, save_net_speed } from '../perf/net_speed_store';
import { add_stock_entries, clear_stock, load_stock, remove_stock_entry, STOCK_KEY } from '../perf/stock/stock_store';
import { load_settings, save_settings, SETTINGS_KEY } from '../settings/app_settings';
import { delete_report, load_reports, REPORTS_KEY, save_report } from '../shared/report_store';

const NOW = new Date('2025-06-04T08:15:00.000Z');
const REQUEST = { code: 'K7Q2XM', url: 'https://pralix.app/q/K7Q2XM', token: 't1' };
const RUN = { at: NOW.toISOString(), mode: 'light' as const, hours: 7.5, watts: 6.1, mins: 10 };
const ENTRY = { key: 'F2LX', at: NOW.toISOString(), model: 'iPhone 13', os: 'iOS 17.5', storage_gb: 128, battery_pct: 88, ids: device_ids({ serial: 'F2LX' }) };
const phone = { model: 'iPhone 15', os: 'iOS 18', storage_gb: 256, battery_pct: 100, ids: device_ids({ serial: 'HX9' }) };

interface Store {
  key: string;
  /** The user's write; answers whether the store says it is stored. */
  write: () => boolean | Promise<boolean>;
  /** What the store reads back. */
  read: () => unknown;
  /** Texts the store cannot read, or reads only in part, each with the part it reads (null for none). */
  unreadable: (readonly [string, string | null])[];
}

const none = (texts: string[]) => texts.map((text) => [text, null] as const);

// Lists read entry by entry: one entry of another shape is part of the text a write would lose.
const list_texts = (good: unknown) => [
  ...none(['[{"id":', '{"a":1}', 'null']),
  [JSON.stringify([7, good]), JSON.stringify([good])] as const,
];

const STORES: Record<string, Store> = {
  'a saved report': {
    key: REPORTS_KEY,
    write: () => save_report(report({ id: 'ZR-NEW' })).stored,
    read: () => load_reports().map((r) => r.id),
    unreadable: list_texts(report({ id: 'ZR-OLD' })),
  },
  'a deleted report': {
    key: REPORTS_KEY,
    write: () => delete_report('ZR-OLD'),
    read: () => load_reports().map((r) => r.id),
    unreadable: list_texts(report({ id: 'ZR-OLD' })),
  },
  'an inventory entry added': {
    key: STOCK_KEY,
    write: () => add_stock_entries([phone], NOW).stored,
    read: () => load_stock().map((e) => e.key),
    unreadable: list_texts(ENTRY),
  },
  'an inventory entry removed': {
    key: STOCK_KEY,
    write: () => remove_stock_entry('F2LX').stored,
    read: () => load_stock().map((e) => e.key),
    unreadable: list_texts(ENTRY),
  },
  'the inventory cleared': {
    key: STOCK_KEY,
    write: () => clear_stock().stored,
    read: load_stock,
    unreadable: list_texts(ENTRY),
  },
  'a battery run': {
    key: BATTERY_RUNS_KEY,
    write: () => save_battery_run(RUN),
    read: () => load_battery_runs().length,
    unreadable: list_texts(RUN),
  },
  'a remote request': {
    key: REQUESTS_KEY,
    write: async () => (await create_remote_request('')).stored,
    read: () => load_remote_requests().map((r) => r.code),
    unreadable: list_texts(REQUEST),
  },
  'the settings': {
    key: SETTINGS_KEY,
    write: () => save_settings({ lang: 'en', theme: 'dark' }),
    read: load_settings,
    unreadable: [
      ...none(['{"lang":', '["en"]', '"dark"', 'null']),
      ['{"lang":"fr","theme":"dark"}', '{"theme":"dark"}'],
      ['{"lang":"vi","theme":5}', '{"lang":"vi"}'],
      ['{"lang":"en","theme":"dark","font":"large"}', '{"lang":"en","theme":"dark"}'],
    ],
  },
  'a network measurement': {
    key: NET_KEY,
    write: () => save_net_speed({ down_mbps: 87, ping_ms: 14 }, NOW).stored,
    read: load_saved_net_speed,
    unreadable: none(['{"net":', '[]', '{"net":{"down_mbps":"fast","ping_ms":3},"at":"x"}']),
  },
};

const CASES = Object.entries(STORES).flatMap(([name, store]) =>
  store.unreadable.map(([text, readable]) => [name, text, readable] as const),
);

/** Every key beside the store's own, with its text. */
const others = (key: string) =>
  Object.fromEntries(
    Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i)!)
      .filter((k) => k !== key)
      .map((k) => [k, localStorage.getItem(k)]),
  );

let service: FakeService;
beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ now: NOW, toFake: ['Date'] });
  service = new FakeService(() => ({ status: 200, body: REQUEST })).install();
});
afterEach(() => {
  service.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('a stored text that cannot be read', () => {
  it.each(CASES)('%s keeps %s under a key of its own before writing over it', async (name, text, readable) => {
    const store = STORES[name]!;
    // What the same write makes of the part that can be read.
    if (readable !== null) localStorage.setItem(store.key, readable);
    await store.write();
    const want = store.read();
    localStorage.clear();

    localStorage.setItem(store.key, text);
    expect(await store.write()).toBe(true);
    expect(others(store.key)).toEqual({ [`${store.key}.unreadable.2025-06-04T08:15:00.000Z`]: text });
    expect(store.read()).toEqual(want);
  });

  it('is kept again, under another key, when it comes back in the same millisecond', () => {
    for (const text of ['[1]', '[2]', '[3]']) {
      localStorage.setItem(BATTERY_RUNS_KEY, text);
      save_battery_run(RUN);
    }
    const key = `${BATTERY_RUNS_KEY}.unreadable.2025-06-04T08:15:00.000Z`;
    expect(others(BATTERY_RUNS_KEY)).toEqual({ [key]: '[1]', [`${key}.2`]: '[2]', [`${key}.3`]: '[3]' });
  });

  it.each(Object.keys(STORES))('%s over a text read whole keeps nothing aside', async (name) => {
    const store = STORES[name]!;
    await store.write();
    await store.write();
    expect(others(store.key)).toEqual({});
  });

  it.each(CASES)('%s says it stored nothing, and leaves %s as it was, when storage refuses writes', async (name, text) => {
    const store = STORES[name]!;
    localStorage.setItem(store.key, text);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(await store.write()).toBe(false);
    expect([localStorage.getItem(store.key), others(store.key)]).toEqual([text, {}]);
  });
});

it('reads an inventory entry that reads whole, and writes it back with the change', () => {
  localStorage.setItem(STOCK_KEY, JSON.stringify([ENTRY]));
  expect(add_stock_entries([phone], NOW).list.map((e) => e.key)).toEqual(['HX9', 'F2LX']);
  expect(others(STOCK_KEY)).toEqual({});
});
