import { act } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Report } from '../shared/report';
import { add_stock_entries, load_stock } from '../perf/stock/stock_store';
import { device_ids } from '../perf/fixtures';
import { page_tests } from '../testing/page_tests';
import { button, click, settle } from '../testing/render';
import { CableDevicesPage } from './CableDevicesPage';
import { android_record, ios_record, quest_record, unread_android, unread_ios } from '../testing/cable_fixtures';

const ui = page_tests((bridge) =>
  bridge
    .answer('ios_devices', [ios_record()]).answer('android_devices', [android_record()]),
);
let opened: Report[];
let navigated: string[];

async function show(vr = false): Promise<HTMLElement> {
  const { host } = ui.show(<CableDevicesPage finish={(r) => opened.push(r)} nav={(p) => navigated.push(p)} vr={vr} />);
  await settle();
  return host;
}

const next_frame = () => act(() => new Promise<void>((done) => requestAnimationFrame(() => done())));
const text = (e: Element | null | undefined) => e?.textContent ?? '';
/** Each card's model line, or its warning card's title. */
const titles = (host: HTMLElement) => [...host.querySelectorAll('section.card > div > b:first-child, section.card.warn > b')].map(text);
const rows = (card: Element) => [...card.querySelectorAll('.row.gap12')].map((r) => [...r.children].map(text));
/** Each gauge's fill (in the meter's half-percent steps), colour and centre text. */
const gauges = (host: HTMLElement) =>
  [...host.querySelectorAll('svg circle + circle')].map((arc) => {
    const centre = arc.closest('div')!.parentElement!.querySelector('b');
    const open = Number(arc.getAttribute('stroke-dashoffset')) / (2 * Math.PI * 49.5);
    return { value: Math.round((1 - open) * 1000) / 10, colour: arc.getAttribute('stroke'), centre: text(centre) };
  });
const stock_keys = () => load_stock().map((e) => e.key);

beforeEach(() => {
  localStorage.clear();
  opened = [];
  navigated = [];
});

describe('phones page', () => {
  it('shows each readable device with its health, names, ids and readings, and adds both to the inventory', async () => {
    const host = await show();
    await next_frame();
    expect(ui.bridge.commands().sort()).toEqual(['android_devices', 'ios_devices']);
    expect(titles(host)).toEqual(['iPhone 14 Pro', 'Galaxy S24 Ultra (SM-S928B)']);
    expect(gauges(host)).toEqual([
      { value: 87.5, colour: 'var(--accent)', centre: '87.3' },
      { value: 92, colour: 'var(--accent)', centre: '92' },
    ]);
    expect(host.textContent).toContain("iOS 17.5 · Lan's iPhone · Serial DMPX••••D12");
    expect(host.textContent).toContain('Battery health 87.3%');
    expect(host.textContent).toContain('Android 14 (API 34) · Security patch 2024-05-01 · Serial R5CX••••CDE');
    expect(host.textContent).toContain('Battery health 92% (measured by the maker)');
    const [iosReadings, androidReadings] = [...host.querySelectorAll('section.card:not(.soft):not(.row)')];
    expect(rows(iosReadings!)).toEqual([
      ['Cycle count', '412'],
      ['Design capacity', '3,279 mAh'],
      ['Current full capacity', '2,861 mAh'],
      ['Battery', '64% · charging'],
      ['Internal storage', '118.5 GB free of 128 GB'],
    ]);
    expect(rows(androidReadings!)).toEqual([
      ['Cycle count', '313'],
      ['Design capacity', '5,000 mAh'],
      ['Battery', '76% · charging · 31.2°C'],
      ['RAM', '12 GB'],
      ['Internal storage', '86.9 GB free of 118 GB'],
    ]);
    expect(stock_keys()).toEqual(['R5CX12ABCDE', 'DMPXK2ABCD12']);
    expect(host.textContent).toContain('Devices read here were added to the inventory list (2).');
    click(button(host, 'Open Inventory'));
    expect(navigated).toEqual(['stock']);
    expect(host.querySelector('p.cap')?.textContent).toContain('Read-only: Pralix installs nothing');
  });

  it('says when storage refused the devices read, and shows the inventory as stored', async () => {
    const full = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const host = await show();
    full.mockRestore();
    expect(stock_keys()).toEqual([]);
    expect(host.querySelector('[role=status]')?.textContent).toBe(
      'The devices read here could not be added to the inventory list: storage on this computer is full or unavailable.',
    );
    expect(host.textContent).not.toContain('Devices read here were added');
  });

  it('turns a device into a report and hands it on to be stored and shown', async () => {
    const host = await show();
    const [iosButton, androidButton] = [...host.querySelectorAll('button.btn.primary')];
    // A report's id is the time in milliseconds: the two clicks are a moment apart, as a user's are.
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(Date.parse('2025-06-01T10:00:00Z'));
    click(iosButton!);
    vi.setSystemTime(Date.parse('2025-06-01T10:00:01Z'));
    click(androidButton!);
    expect(opened.map((r) => [r.device.platform, r.device.model, r.purpose])).toEqual([
      ['ios', 'iPhone 14 Pro', 'buy'],
      ['android', 'Galaxy S24 Ultra (SM-S928B)', 'buy'],
    ]);
  });

  it('reads again on request, showing the reading state and dropping an earlier reading’s answers', async () => {
    ui.bridge.hold('ios_devices').hold('android_devices');
    const host = await show();
    expect(host.textContent).toContain('Looking for connected phones…');
    click(button(host, 'Read again'));
    ui.bridge.settle('ios_devices', [ios_record({ udid: 'OLD', model_name: 'Old reading' })]);
    ui.bridge.settle('android_devices', []);
    await settle();
    expect(host.textContent).toContain('Looking for connected phones…');
    ui.bridge.settle('ios_devices', [ios_record()]);
    ui.bridge.settle('android_devices', [], true);
    await settle();
    expect(host.textContent).not.toContain('Looking for connected phones…');
    expect(titles(host)).toEqual(['iPhone 14 Pro']);
    expect(stock_keys()).toEqual(['DMPXK2ABCD12']);
  });

  it('shows unreadable devices as warnings, adds no entry for them or for a device without ids', async () => {
    ui.bridge
      .answer('ios_devices', [
        unread_ios('00008030-LOCKED', 'locked'),
        unread_ios('00008030-ERR', 'error'),
        ios_record({ udid: 'NO-IDS', ids: device_ids() }),
      ])
      .answer('android_devices', [unread_android('ABC123', 'unauthorized'), unread_android('ZY22', 'offline')]);
    const host = await show();
    expect(titles(host)).toEqual(['00008030-LOCKED', '00008030-ERR', 'iPhone 14 Pro', 'Android · ABC123', 'Android · ZY22']);
    const warnings = [...host.querySelectorAll('section.card.warn > span')].map(text);
    expect(warnings).toEqual([
      'The device doesn\'t trust this computer yet: unlock it, tap "Trust", then press Read again.',
      "Couldn't read this device. Unplug it, plug it back in, then press Read again.",
      'USB debugging not allowed yet: unlock the phone, tap "Allow" (tick Always allow), then press Read again.',
      "Couldn't read this device. Unplug it, plug it back in, then press Read again.",
    ]);
    expect(host.querySelectorAll('button.btn.primary')).toHaveLength(1);
    expect(localStorage.getItem('pralix.stock.v1')).toBeNull();
    expect(host.textContent).not.toContain('added to the inventory list');
  });

  it('tells of a missing daemon or tool, and with nothing plugged in still shows the inventory kept', async () => {
    add_stock_entries([{ model: 'MacBook Air', os: 'macOS 14.5', storage_gb: 500, battery_pct: 91, ids: device_ids({ serial: 'C02XK1' }) }]);
    ui.bridge.answer('ios_devices', [unread_ios('', 'no_usbmuxd')]).answer('android_devices', [unread_android('', 'no_adb')]);
    const host = await show();
    expect([...host.querySelectorAll('.card.soft')].map(text)).toEqual([
      'No phone or iPad connected by cableiPhone / iPad: connect, unlock, tap "Trust".Android: turn on Developer options (tap Build number 7 times) › USB debugging, connect, tap "Allow".',
      'Devices read here were added to the inventory list (1).Open Inventory',
      "This computer can't talk to iPhones yet. On Windows, install Apple Devices (Microsoft Store) or iTunes and try again.",
      "Android phones can't be read yet because this computer doesn't have the adb tool.",
    ]);
  });

  it('shows failed readings as empty lists, without a notice', async () => {
    ui.bridge.fail('ios_devices').fail('android_devices');
    const host = await show();
    expect([...host.querySelectorAll('.card.soft > b')].map(text)).toEqual(['No phone or iPad connected by cable']);
    expect(host.textContent).not.toContain("can't");
  });
});

describe('Android battery and accounts', () => {
  const battery = (over: Record<string, unknown>) => ({ ...android_record().battery as object, ...over });

  it.each([
    ['estimated', { health_pct: 78.4, health_est: true }, { value: 78.5, colour: 'var(--warn)', centre: '78' }, 'Battery health ≈78% (estimated, about ±3%)'],
    ['the maker’s', { health_pct: 78.4 }, { value: 78.5, colour: 'var(--warn)', centre: '78' }, 'Battery health 78.4% (measured by the maker)'],
    ['unknown', { health_pct: null, level_pct: 40 }, { value: 40, colour: 'var(--line)', centre: '–' }, "The maker doesn't expose battery health"],
    [
      'not read at all',
      { health_pct: null, level_pct: null, status: 'unknown', cycles: null, design_mah: null, temp_c: null },
      { value: 0, colour: 'var(--line)', centre: '–' },
      "Battery couldn't be read",
    ],
  ])('a health %s shows in the gauge and its line', async (_, over, gauge, line) => {
    ui.bridge.answer('ios_devices', []).answer('android_devices', [android_record({ battery: battery(over) })]);
    const host = await show();
    await next_frame();
    expect(gauges(host)).toEqual([gauge]);
    const health = [...host.querySelectorAll('section.card.row b')].find((b) => b.textContent === line);
    expect(health?.getAttribute('style')).toContain(gauge.colour === 'var(--line)' ? 'var(--muted)' : 'var(--warn)');
  });

  it('warns of signed-in accounts', async () => {
    ui.bridge.answer('android_devices', [android_record({ google_accounts: 1, samsung_accounts: 1 })]);
    const host = await show();
    expect(text(host.querySelector('div.card.warn'))).toBe(
      '2 Google / Samsung account(s) still signed in. The seller must sign out before handing over, or a factory reset will lock the phone.',
    );
    click(host.querySelectorAll('button.btn.primary')[1]!);
    expect(opened[0]?.alerts).toEqual(['res.frpAccounts']);
  });

  it('says when the accounts could not be read, and the report carries that warning', async () => {
    ui.bridge.answer('ios_devices', []).answer('android_devices', [android_record({ google_accounts: null, samsung_accounts: null })]);
    const host = await show();
    expect([...host.querySelectorAll('div.card.warn')].map(text)).toEqual([
      "Signed-in accounts couldn't be read. Check Settings → Accounts on the phone before buying.",
    ]);
    click(host.querySelector('button.btn.primary')!);
    expect(opened[0]?.alerts).toEqual(['res.frpUnknown']);
  });
});

describe('a device of which too little was read', () => {
  const unread_battery = { ...(android_record().battery as object), health_pct: null, level_pct: null, status: 'unknown' };

  it('offers no report, and says why, while another device still can be reported', async () => {
    ui.bridge
      .answer('ios_devices', [ios_record({ battery: null, storage_gb: null, storage_free_gb: null })])
      .answer('android_devices', [android_record({ battery: unread_battery, storage_gb: 0 }), android_record({ serial: 'R2', battery: null })]);
    const host = await show();
    const buttons = [...host.querySelectorAll<HTMLButtonElement>('button.btn.primary')];
    expect(buttons.map((b) => b.disabled)).toEqual([true, true, false]);
    const why = 'Too little could be read to make a report. Unplug it, plug it back in and read again.';
    expect([...host.querySelectorAll('section.card.row span.muted')].map(text)).toEqual([why, why]);
    click(buttons[0]!);
    expect(opened).toEqual([]);
    click(buttons[2]!);
    expect(opened.map((r) => [r.device.battery, r.device.disks.length])).toEqual([[null, 1]]);
  });

  it('names devices the bridge lists without a serial, one card each through a new reading', async () => {
    // React warns of cards sharing a key, which it may drop or keep twice when the list changes.
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    ui.bridge.answer('ios_devices', []).answer('android_devices', [unread_android('', 'offline'), unread_android('', 'unauthorized')]);
    const host = await show();
    expect(titles(host)).toEqual(['Android', 'Android']);
    ui.bridge.answer('android_devices', [unread_android('', 'unauthorized')]);
    click(button(host, 'Read again'));
    await settle();
    expect(titles(host)).toEqual(['Android']);
    expect(host.querySelectorAll('section.card.warn')).toHaveLength(1);
    expect(errors).not.toHaveBeenCalled();
    errors.mockRestore();
  });
});

describe('headsets page', () => {
  it('reads no iPhone, hides readable phones but not unreadable devices, and adds only the headset', async () => {
    ui.bridge.answer('android_devices', [android_record(), quest_record(), unread_android('ABC123', 'unauthorized')]);
    const host = await show(true);
    expect(ui.bridge.commands()).toEqual(['android_devices']);
    expect(host.querySelector('h1')?.textContent).toBe('VR headsets (Meta Quest)');
    expect(titles(host)).toEqual(['Meta Quest 3', 'Android · ABC123']);
    expect(stock_keys()).toEqual(['2G0YC1ZF8B0123']);
    const controllers = host.querySelector('section.card.soft.stack[style*="padding: 16px"]')!;
    expect(text(controllers.firstElementChild)).toBe('Controllers');
    expect(rows(controllers).map((r) => r.slice(0, 2))).toEqual([
      ['Left controller', '1WMHLA'],
      ['Right controller', '1WMHRA'],
    ]);
    expect([...controllers.querySelectorAll('.cap[style*="margin-left"]')].map(text)).toEqual([
      'Battery 85% · firmware 1.9.1',
      'Battery 60% (off, last reading) · firmware 1.9.1',
    ]);
    expect(controllers.querySelectorAll('svg[role=img]')).toHaveLength(2);
  });

  it('with nothing plugged in says how to connect a headset, and closes without the iPhone note', async () => {
    ui.bridge.answer('android_devices', [android_record()]);
    const host = await show(true);
    expect(text(host.querySelector('.card.soft'))).toBe(
      'No Meta Quest connected by cableMeta Quest: turn on Developer Mode in the Meta Horizon app on your phone, plug in the cable, put on the headset and tap "Allow".',
    );
    expect(host.textContent).not.toContain('iPhone');
  });
});
