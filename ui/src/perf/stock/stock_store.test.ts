import { beforeEach, describe, expect, it } from 'vitest';
import type { DeviceIds } from '../../frame/records';
import { device_ids } from '../fixtures';
import {
  add_stock_entries,
  clear_stock,
  load_stock,
  remove_stock_entry,
  STOCK_KEY,
  stock_entry_matches,
  type NewStockEntry,
  type StockEntry,
} from './stock_store';

const entry = (own: Partial<DeviceIds>, model = 'MacBook Pro'): NewStockEntry => ({
  model,
  os: 'macOS 14.5',
  storage_gb: 512,
  battery_pct: 88,
  ids: device_ids(own),
});

const T1 = new Date('2025-03-01T09:00:00.000Z');
const T2 = new Date('2025-03-01T10:30:00.000Z');

beforeEach(() => localStorage.clear());

describe('the inventory store', () => {
  it('keys entries by serial, else first IMEI, newest first, one per key', () => {
    add_stock_entries([entry({ serial: 'C02AB' }), entry({ imei: ['3569', '3570'] }, 'iPhone'), entry({})], T1);
    // The same device again moves to the top with its new data; a serial differing in case is another device.
    const { list } = add_stock_entries([entry({ serial: 'C02AB' }, 'MacBook Pro 14'), entry({ serial: 'c02ab' })], T2);
    expect(list.map((e) => [e.key, e.model, e.at])).toEqual([
      ['c02ab', 'MacBook Pro', T2.toISOString()],
      ['C02AB', 'MacBook Pro 14', T2.toISOString()],
      ['3569', 'iPhone', T1.toISOString()],
    ]);
    expect(load_stock()).toEqual(list);
    // Stored with its keys in the record's order.
    expect(Object.keys(JSON.parse(localStorage.getItem(STOCK_KEY)!)[0])).toEqual([
      'model', 'os', 'storage_gb', 'battery_pct', 'ids', 'key', 'at',
    ]);
    expect(remove_stock_entry('C02AB').list.map((e) => e.key)).toEqual(['c02ab', '3569']);
    expect(load_stock()).toHaveLength(2);
    expect([clear_stock(), load_stock()]).toEqual([{ list: [], stored: true }, []]);
  });

  it.each([
    ['nothing stored', null, []],
    ['text that is no JSON', '[{', []],
    ['an object', '{"key":"C02AB"}', []],
    // Damaged entries are left out, and the missing parts of a usable one read as empty.
    [
      'damaged entries',
      '[null, {"key":""}, {"key":"K1"}, {"key":"K2","at":"2025-03-01T09:00:00.000Z","ids":{"serial":"K2","imei":["1",2]},"storage_gb":"big"}]',
      [{ model: '', os: '', storage_gb: null, battery_pct: null, ids: device_ids({ serial: 'K2', imei: ['1'] }), key: 'K2', at: '2025-03-01T09:00:00.000Z' }],
    ],
  ])('reads %s as what it can use', (_, stored, expected) => {
    if (stored !== null) localStorage.setItem(STOCK_KEY, stored);
    expect(load_stock()).toEqual(expected);
  });

  it('answers the stored list, unchanged, when storage refuses a change', () => {
    add_stock_entries([entry({ serial: 'C02AB' })], T1);
    const full = Object.getPrototypeOf(localStorage) as Storage;
    const setItem = full.setItem;
    full.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
    try {
      const kept = [['C02AB', T1.toISOString()]];
      for (const change of [
        () => add_stock_entries([entry({ serial: 'F2LX' }), entry({ serial: 'C02AB' })], T2),
        () => remove_stock_entry('C02AB'),
        clear_stock,
      ]) {
        const { list, stored } = change();
        expect([list.map((e) => [e.key, e.at]), stored]).toEqual([kept, false]);
      }
    } finally {
      full.setItem = setItem;
    }
    expect(load_stock().map((e) => e.key)).toEqual(['C02AB']);
  });
});

describe('the inventory search', () => {
  const phone: StockEntry = {
    ...entry({ serial: 'F2LXK0D6', imei: ['356938035643809'], wifi_mac: 'A1:B2:C3:D4:E5:F6', bt_mac: 'a1-b2-c3-00-11-22', model_number: 'MLPF3' }, 'iPhone 13'),
    key: 'F2LXK0D6',
    at: T1.toISOString(),
  };
  it.each([
    ['', true],
    ['   ', true],
    ['3809', true],
    ['k0d6', true],
    ['a1-b2', true],
    ['c3:d4', true],
    ['C3 00 11', true],
    ['mlpf', true],
    ['iphone13', true],
    ['galaxy', false],
    ['3810', false],
  ])('%j matches: %s', (query, matches) => {
    expect(stock_entry_matches(phone, query)).toBe(matches);
  });
});
