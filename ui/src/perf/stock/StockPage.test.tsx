import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DeviceIds, SecurityCheck } from '../../frame/records';
import { device } from '../../testing/mac_fixtures';
import { device_ids } from '../fixtures';
import { install_clipboard, remove_clipboard } from '../../testing/fake_clipboard';
import { page_tests } from '../../testing/page_tests';
import { button, click, settle, type_into } from '../../testing/render';
import { watch_visibility } from '../../testing/fake_visibility';
import { StockPage } from './StockPage';
import { add_stock_entries, load_stock } from './stock_store';

const ui = page_tests((bridge) =>
  bridge
    .answer('this_ids', ids())
    .answer('usb_stock_file', null)
    .answer('usb_stock_add', written('/Volumes/STICK/Pralix-kiem-kho.csv')),
);

/** The stick's answer to a row: the file's path when the row is in it. */
function written(path: string | null, too_large = false) {
  return { path, too_large };
}

/** Makes every local-storage write fail, as a full storage does. */
const refuse_writes = () =>
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new DOMException('full', 'QuotaExceededError');
  });

const ids = (own: Partial<DeviceIds> = {}): DeviceIds =>
  device_ids({ bt_mac: 'a4:83:e7:01:02:04', model_number: 'A2681', serial: 'C02XK1ZZJG5H', wifi_mac: 'a4:83:e7:01:02:03', ...own });
const check = (id: SecurityCheck['id'], status: SecurityCheck['status']): SecurityCheck => ({ id, status, detail: '', source: '' });

async function show(checks: SecurityCheck[] | null = []): Promise<HTMLElement> {
  const { host } = ui.show(<StockPage device={device()} checks={checks} />);
  await settle();
  return host;
}

/** The arguments of every call of the command, in order. */
const args_of = (command: string) =>
  ui.bridge.calls.filter((c) => c.command === command).map((c) => c.args as Record<string, unknown>);
const statuses = (host: HTMLElement) => [...host.querySelectorAll('[role=status]')].map((e) => e.textContent);

beforeEach(() => {
  localStorage.clear();
  install_clipboard();
});

afterEach(() => {
  remove_clipboard();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('adding this computer', () => {
  it('writes the stick file and names it, without offering to reveal a path on the stick', async () => {
    const host = await show();
    expect(host.textContent).toContain('Checking many MacBooks / laptops');
    click(button(host, 'Add this computer to inventory'));
    await settle();
    const [call] = args_of('usb_stock_add');
    expect(call?.key).toBe('C02XK1ZZJG5H');
    expect(String(call?.row)).toContain(',="C02XK1ZZJG5H",');
    expect(statuses(host)).toEqual(['Added, and written to the file on the USB drive: STICK/Pralix-kiem-kho.csv']);
    expect(host.textContent).not.toContain('Show in folder');
    expect(load_stock().map((e) => [e.key, e.model, e.os, e.storage_gb])).toEqual([
      ['C02XK1ZZJG5H', 'MacBook Air (Mac14,2)', 'Darwin macOS 14.5 Sonoma', 500],
    ]);
  });

  const ADDED = 'This computer was added to the list below.';
  const NOT_ON_STICK = 'Added to the list below, but not written to the USB drive (it is full or read-only).';
  const TOO_LARGE =
    'Added to the list below, but the inventory file on the USB drive is too large to update. Move it off the drive, and the next press starts a new one.';
  const STICK = '/Volumes/STICK/Pralix-kiem-kho.csv';
  it.each([
    ['a failed stick write', null, () => ui.bridge.fail('usb_stock_add'), ADDED],
    ['no stick', null, () => ui.bridge.answer('usb_stock_add', written(null)), ADDED],
    // The page promised that the press writes to the stick: that it did not is news.
    ['an announced stick that took nothing', STICK, () => ui.bridge.answer('usb_stock_add', written(null)), NOT_ON_STICK],
    ['a failed write to an announced stick', STICK, () => ui.bridge.fail('usb_stock_add'), NOT_ON_STICK],
    ['a stick file too large to update', STICK, () => ui.bridge.answer('usb_stock_add', written(null, true)), TOO_LARGE],
  ])('after %s says what was added', async (_, stick, arrange, said) => {
    ui.bridge.answer('usb_stock_file', stick);
    arrange();
    const host = await show();
    expect(host.textContent?.includes('USB drive found: each press also appends to STICK/Pralix-kiem-kho.csv')).toBe(stick !== null);
    click(button(host, 'Add this computer to inventory'));
    await settle();
    expect(statuses(host)).toEqual([said]);
    expect(host.querySelector('[role=status]')?.classList.contains('warn')).toBe(said === NOT_ON_STICK || said === TOO_LARGE);
    expect(load_stock()).toHaveLength(1);
  });

  it('says that nothing was added when storage refuses the entry, and writes no row to the stick', async () => {
    ui.bridge.answer('usb_stock_file', STICK);
    const host = await show();
    refuse_writes();
    click(button(host, 'Add this computer to inventory'));
    await settle();
    expect(statuses(host)).toEqual([
      'Not added: storage on this computer is full or unavailable, so nothing was written to the USB drive either.',
    ]);
    expect([ui.bridge.count('usb_stock_add'), load_stock(), host.textContent?.includes('Inventory list · 0')]).toEqual([0, [], true]);
  });

  it('adds nothing, and says so, when the computer reports no serial', async () => {
    ui.bridge.answer('this_ids', ids({ serial: '' }));
    const host = await show();
    const add = button(host, 'Add this computer to inventory');
    click(add);
    click(add);
    await settle();
    expect(statuses(host)).toEqual(['Not added: this computer reports no serial number to identify it by.']);
    expect([add.disabled, ui.bridge.count('usb_stock_add'), load_stock()]).toEqual([false, 0, []]);
  });

  it('waits for the ids: a failed read leaves the button disabled and shows no ids', async () => {
    ui.bridge.fail('this_ids');
    const host = await show();
    expect(button(host, 'Add this computer to inventory').disabled).toBe(true);
    expect(host.textContent).not.toContain('Identifiers');
  });

  it.each([
    [[check('activation_lock', 'detected'), check('mdm', 'warn')], ['Activation Lock: On', 'MDM / DEP: Enrollment blocked']],
    [[check('mdm', 'detected'), check('sip', 'off')], ['MDM / DEP: Detected']],
    [[check('activation_lock', 'not_detected'), check('mdm', 'unknown')], []],
    [null, []],
  ])('warns of %j', async (checks, warnings) => {
    const host = await show(checks);
    expect([...host.querySelectorAll('.card.warn')].map((e) => e.textContent)).toEqual(warnings);
  });
});

describe('the inventory list', () => {
  const stored = () => {
    add_stock_entries([
      { model: 'iPhone 13', os: 'iOS 17.5', storage_gb: 128, battery_pct: 88, ids: ids({ serial: 'F2LXK0D6', imei: ['356938035643809'] }) },
      { model: 'MacBook Pro', os: 'macOS 14.5', storage_gb: 512, battery_pct: 91, ids: ids({ serial: 'C02AB' }) },
    ]);
  };

  it('exports the entries found by the search and reveals the saved file', async () => {
    stored();
    ui.bridge.answer('save_to_downloads', '/home/me/Downloads/Pralix-kiem-kho-2025-06-04.csv').answer('reveal_file', true);
    const host = await show(null);
    type_into(host.querySelector('input')!, '3809');
    expect([...host.querySelectorAll('tbody tr')].map((r) => r.firstElementChild?.textContent)).toEqual(['iPhone 13A2681']);
    click(button(host, 'Export Excel (CSV)'));
    await settle();
    const [save] = args_of('save_to_downloads');
    expect(String(save?.name)).toMatch(/^Pralix-kiem-kho-\d{4}-\d{2}-\d{2}\.csv$/);
    expect(String(save?.content).split('\r\n')).toEqual([
      expect.stringMatching(/^\uFEFF"Time","Model","Serial",/),
      expect.stringMatching(/^"\d{4}-\d\d-\d\d \d\d:\d\d","iPhone 13",="F2LXK0D6",="356938035643809",/),
      '',
    ]);
    expect(statuses(host)).toEqual(['Saved to Downloads: Pralix-kiem-kho-2025-06-04.csvShow in folder']);
    click(button(host, 'Show in folder'));
    expect(args_of('reveal_file').map((a) => a.path)).toEqual([
      '/home/me/Downloads/Pralix-kiem-kho-2025-06-04.csv',
    ]);
    type_into(host.querySelector('input')!, 'galaxy');
    expect(button(host, 'Export Excel (CSV)').disabled).toBe(true);
  });

  it('says when the export could not be saved', async () => {
    stored();
    ui.bridge.answer('save_to_downloads', null);
    const host = await show(null);
    click(button(host, 'Export Excel (CSV)'));
    await settle();
    expect(statuses(host)).toEqual(['Not saved: the file could not be written to Downloads.']);
  });

  it('removes an entry, and clears the list only when asked twice', async () => {
    stored();
    const host = await show(null);
    click(button(host, 'Remove'));
    expect([host.querySelector('b')?.textContent, load_stock().map((e) => e.key)]).toEqual(['MacBook Air (Mac14,2)', ['F2LXK0D6']]);
    click(button(host, 'Clear list'));
    expect(load_stock()).toHaveLength(1);
    click(button(host, 'Click again to clear all'));
    expect(load_stock()).toEqual([]);
    expect(host.textContent).toContain('Inventory list · 0');
    expect(host.textContent).toContain('No devices yet.');
    expect(host.textContent).not.toContain('Clear list');
  });

  it('draws a long list a hundred rows at a time as its end comes into view, and from the first again after a search', async () => {
    add_stock_entries(
      Array.from({ length: 250 }, (_, i) => ({ model: 'iPhone 13', os: 'iOS 17.5', storage_gb: 128, battery_pct: 88, ids: ids({ serial: `F2LX${i}` }) })),
    );
    const end = watch_visibility();
    const host = await show(null);
    const drawn = () => host.querySelectorAll('tbody tr').length;
    expect([drawn(), host.textContent?.includes('Inventory list · 250')]).toEqual([100, true]);
    end.report(true);
    expect(drawn()).toBe(200);
    end.report(false);
    expect(drawn()).toBe(200);
    end.report(true);
    expect(drawn()).toBe(250);
    type_into(host.querySelector('input')!, 'F2LX');
    expect(drawn()).toBe(100);
    // The newest entry is first; the last one is drawn once the end comes into view.
    expect(host.querySelector('tbody tr td:nth-child(2)')?.textContent).toBe('F2LX249');
  });

  it('keeps showing what is stored, and says so, when storage refuses a removal or the clearing', async () => {
    stored();
    const host = await show(null);
    refuse_writes();
    const models = () => [...host.querySelectorAll('tbody tr')].map((r) => r.firstElementChild?.textContent);
    click(button(host, 'Remove'));
    click(button(host, 'Clear list'));
    click(button(host, 'Click again to clear all'));
    expect(models()).toEqual(['MacBook ProA2681', 'iPhone 13A2681']);
    expect(statuses(host)).toEqual(['Not changed: storage on this computer is full or unavailable. The list shows what is stored.']);
    vi.restoreAllMocks();
    click(button(host, 'Remove'));
    expect([models(), statuses(host)]).toEqual([['iPhone 13A2681'], []]);
  });
});
