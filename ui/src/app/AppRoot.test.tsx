import { Profiler } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { ios_record } from '../testing/cable_fixtures';
import { report } from '../testing/report_fixtures';
import { load_reports, REPORTS_KEY } from '../shared/report_store';
import type { Report } from '../shared/report';
import { FakeBridge } from '../testing/fake_bridge';
import { FakeService } from '../testing/fake_service';
import { advance, button, click, mount, settle, type Mounted } from '../testing/render';
import { set_language } from '../frame/i18n/translate';
import type { CableDevice } from '../frame/records';
import { SETTINGS_KEY } from '../settings/app_settings';
import { headline, overview_eyebrow } from '../mac/overview_tiles';
import { tiles } from '../testing/tiles';
import { AppRoot } from './AppRoot';
import { entry_title, fetch_pages } from './routes';
import { begin_startup_loads } from './use_startup_records';

// Counted, to tell which parts a live sample draws again: the root (its top bar's title), the
// overview's body (its eyebrow) and its headline card.
vi.mock('./routes', async (original) => {
  const routes = await original<typeof import('./routes')>();
  return { ...routes, entry_title: vi.fn(routes.entry_title) };
});
vi.mock('../mac/overview_tiles', async (original) => {
  const facts = await original<typeof import('../mac/overview_tiles')>();
  return { ...facts, headline: vi.fn(facts.headline), overview_eyebrow: vi.fn(facts.overview_eyebrow) };
});

const STARTUP_LOADS = [
  'device_info',
  'security_checks',
  'deep_info',
  'hardware_details',
  'win_extra',
  'system_crashes',
  'list_apps',
  'startup_items',
];

let bridge: FakeBridge;
let shown: Mounted | undefined;

async function start(): Promise<HTMLElement> {
  shown = mount(<AppRoot />);
  await settle();
  return shown.host;
}

const title = (host: HTMLElement) => host.querySelector('.topbar .ttl')!.textContent;
const heading = (host: HTMLElement) => host.querySelector('main h1')?.textContent;
const badges = (host: HTMLElement) =>
  [...host.querySelectorAll('.si')].flatMap((entry) => {
    const badge = entry.querySelector('.bdg');
    return badge ? [[entry.querySelector('.grow')!.textContent, badge.textContent]] : [];
  });

// The pages outside the first script are there before any test shows one.
beforeAll(() => fetch_pages());

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(navigator, 'language', 'get').mockReturnValue('en-US');
  bridge = new FakeBridge().install();
});

afterEach(() => {
  shown?.unmount();
  shown = undefined;
  vi.useRealTimers();
  vi.restoreAllMocks();
  localStorage.clear();
  delete window.__PRALIX__;
  set_language('vi');
  document.documentElement.removeAttribute('data-theme');
});

describe('start-up', () => {
  it('issues the eight loads at once, starts both polls and the update check', async () => {
    const host = await start();
    // The overview page, shown first, reads the fans itself.
    const root_calls = bridge.commands().filter((command) => command !== 'fan_speeds');
    expect(root_calls.slice(0, 8)).toEqual(STARTUP_LOADS);
    expect(root_calls.slice(8).sort()).toEqual(['cable_peek', 'live_stats', 'plugin:updater|check']);
    expect(bridge.count('fan_speeds')).toBe(1);
    expect(bridge.calls.every((call) => JSON.stringify(call.args) === '{}')).toBe(true);
    // Every command is missing here: the frame stands, empty, in the stored language's default.
    expect([title(host), heading(host), badges(host)]).toEqual(['Overview', 'Your device', []]);
    expect(host.querySelector('.topbar .btn.primary')).toBeNull();
  });

  it('stores answers as they arrive and keeps old ones on refresh until the new ones land', async () => {
    bridge
      .answer('system_crashes', { ok: true, system: 2 })
      .answer('security_checks', [{ id: 'sip', status: 'off', detail: '', source: '' }])
      .answer('device_info', { platform: 'macos', battery: { health_pct: 64, grade: 'replace' } });
    const host = await start();
    expect(badges(host)).toEqual([
      ['Overview', '!'],
      ['Locks & security', '1'],
      ['Stability & performance', '2'],
    ]);
    expect(host.firstElementChild!.className).toBe('app shell mac');
    bridge.hold('system_crashes').fail('security_checks');
    click(button(host, 'Read again'));
    await settle();
    expect(bridge.commands().filter((c) => STARTUP_LOADS.includes(c))).toEqual([...STARTUP_LOADS, ...STARTUP_LOADS]);
    // The failed checks read as an empty list; the crash count waits for its answer.
    expect(badges(host)).toEqual([
      ['Overview', '!'],
      ['Stability & performance', '2'],
    ]);
    bridge.settle('system_crashes', { ok: true, system: 7 });
    await settle();
    expect(badges(host)).toEqual([
      ['Overview', '!'],
      ['Stability & performance', '7'],
    ]);
  });

  it('tells a failed crash log load from one still coming', async () => {
    bridge.hold('system_crashes');
    const host = await start();
    click(button(host, 'Stability & performance'));
    const summary = () => host.querySelector('#part-crashes')!.textContent;
    expect(summary()).toBe('Reading device info…');
    bridge.settle('system_crashes', 'system_crashes failed', true);
    await settle();
    expect(summary()).toContain("Couldn't read the error log");
  });

  it('takes the loads begun before the first render instead of asking again; a refresh asks anew', async () => {
    bridge.hold('device_info');
    begin_startup_loads();
    expect(bridge.commands()).toEqual(STARTUP_LOADS);
    const host = await start();
    expect(bridge.commands().filter((c) => STARTUP_LOADS.includes(c))).toEqual(STARTUP_LOADS);
    bridge.settle('device_info', { platform: 'macos', battery: { health_pct: 64, grade: 'replace' } });
    await settle();
    expect(badges(host)).toEqual([['Overview', '!']]);
    click(button(host, 'Read again'));
    await settle();
    expect(bridge.commands().filter((c) => STARTUP_LOADS.includes(c))).toEqual([...STARTUP_LOADS, ...STARTUP_LOADS]);
  });

  it('follows the user agent for the platform until the device is read', async () => {
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue('Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)');
    bridge.hold('device_info');
    const host = await start();
    expect(host.firstElementChild!.className).toBe('app shell mac');
    bridge.settle('device_info', { platform: 'ios', battery: null });
    await settle();
    expect(host.firstElementChild!.className).toBe('app shell win mobile');
  });
});

describe('polling', () => {
  it.each([
    ['live_stats', 2000],
    ['cable_peek', 4000],
  ])('skips a %s tick while the previous call is outstanding', async (command, every) => {
    bridge.hold(command);
    await start();
    await advance(every * 3);
    expect(bridge.count(command)).toBe(1);
    bridge.settle(command, command === 'cable_peek' ? [] : null);
    await settle();
    await advance(every);
    expect(bridge.count(command)).toBe(2);
  });

  it('polls on while calls fail and stops when the root goes away', async () => {
    await start();
    await advance(8000);
    expect([bridge.count('live_stats'), bridge.count('cable_peek')]).toEqual([5, 3]);
    shown!.unmount();
    shown = undefined;
    await advance(8000);
    expect([bridge.count('live_stats'), bridge.count('cable_peek')]).toEqual([5, 3]);
  });
});

describe('live samples', () => {
  let cpu: number;
  beforeEach(() => {
    cpu = 10;
    bridge.answer('live_stats', () => ({ cpu_pct: cpu, mem_used_gb: 4, mem_total_gb: 16, top: [] }));
  });

  /** Three samples with a new processor figure each, once the page has settled. */
  async function three_samples(): Promise<void> {
    const asked = bridge.count('live_stats');
    for (let i = 0; i < 3; i++) {
      cpu += 20;
      await advance(2000);
    }
    expect(bridge.count('live_stats')).toBe(asked + 3);
  }

  it('draw nothing on a page that shows no live figure', async () => {
    let commits = 0;
    shown = mount(
      <Profiler id="app" onRender={() => (commits += 1)}>
        <AppRoot />
      </Profiler>,
    );
    await settle();
    click(button(shown.host, 'Settings'));
    await settle();
    expect(heading(shown.host)).toBe('Settings');
    commits = 0;
    await three_samples();
    expect(commits).toBe(0);
  });

  it('draw on the overview only the tiles that show them, not the frame, the page or its headline', async () => {
    bridge.answer('fan_speeds', { fans: [] });
    const host = await start();
    expect(tiles(host)[0]![2]).toBe('10%');
    const draws = () => [entry_title, overview_eyebrow, headline].map((f) => vi.mocked(f).mock.calls.length);
    const before = draws();
    await three_samples();
    expect(tiles(host)[0]![2]).toBe('70%');
    expect(draws()).toEqual(before);
  });
});

describe('new-device notice', () => {
  const device = (id: string, kind: CableDevice['kind'], name = id): CableDevice => ({ id, name, kind });
  let plugged: CableDevice[][];

  beforeEach(() => {
    plugged = [];
    bridge.answer('cable_peek', () => (plugged.length > 1 ? plugged.shift() : plugged[0]) ?? []);
  });

  const notice = (host: HTMLElement) => host.querySelector('[role="status"] b')?.textContent ?? null;

  it('announces a device plugged in after start, and leads to its page', async () => {
    const old_phone = device('ios:1', 'ios', 'Old iPhone');
    plugged = [[old_phone], [old_phone, device('and:2', 'android', 'Pixel 8'), device('and:3', 'android')]];
    const host = await start();
    expect(notice(host)).toBeNull();
    await advance(4000);
    expect(notice(host)).toBe('Pixel 8 connected');
    click(button(host, 'View'));
    expect([notice(host), title(host)]).toEqual([null, 'Check phones & iPads']);
    await advance(8000);
    // The second new device of that answer is known by now and never announced.
    expect(notice(host)).toBeNull();
  });

  it('announces a headset again after it was unplugged, and clears itself after 15 s', async () => {
    const quest = device('and:q', 'vr', 'Quest 3');
    plugged = [[quest], [], [quest]];
    const host = await start();
    await advance(4000);
    expect(notice(host)).toBeNull();
    await advance(4000);
    expect(notice(host)).toBe('Quest 3 connected');
    expect(host.querySelector('[role="status"] .btn.primary')).not.toBeNull();
    await advance(14_999);
    expect(notice(host)).toBe('Quest 3 connected');
    await advance(1);
    expect(notice(host)).toBeNull();
  });

  it('leads a headset to the headset page and closes on demand', async () => {
    plugged = [[], [device('and:q', 'vr', 'Quest 3')]];
    const host = await start();
    await advance(4000);
    click(button(host, 'View'));
    expect(title(host)).toBe('VR headsets (Meta Quest)');
    plugged = [[]];
    await advance(4000);
    plugged = [[device('and:q', 'vr', 'Quest 3')]];
    await advance(4000);
    click(button(host, 'Close'));
    expect([notice(host), title(host)]).toEqual([null, 'VR headsets (Meta Quest)']);
  });
});

describe('page history', () => {
  it('moves back and forward and recreates the page on every move', async () => {
    const host = await start();
    const back = button(host, 'Back');
    const forward = button(host, 'Forward');
    expect([back.disabled, forward.disabled]).toEqual([true, true]);
    const first = host.querySelector('main');
    click(button(host, 'Overview'));
    expect(host.querySelector('main')).not.toBe(first);
    click(button(host, 'Detailed specs'));
    expect([title(host), back.disabled, forward.disabled]).toEqual(['Detailed specs', false, true]);
    click(back);
    click(back);
    expect([title(host), back.disabled, forward.disabled]).toEqual(['Overview', true, false]);
    click(forward);
    expect(host.querySelector('[aria-current="page"]')!.textContent).toBe('Overview');
    click(button(host, 'Inventory'));
    expect(forward.disabled).toBe(true);
    click(back);
    expect(title(host)).toBe('Overview');
  });

  it('opens the newest stored report from the sidebar', async () => {
    const report = { id: 'ZR-1', createdAt: new Date().toISOString(), purpose: 'buy', grade: 'B', score: 81 };
    localStorage.setItem(REPORTS_KEY, JSON.stringify([report]));
    const host = await start();
    click(host.querySelector('.brand a')!);
    expect([title(host), host.querySelector('[aria-current="page"]')!.textContent]).toEqual([
      'Check result',
      'Report & share',
    ]);
  });
});

describe('guided check', () => {
  it('stores the finished report, makes it the newest and shows its result; Back checks afresh', async () => {
    bridge
      .answer('device_info', { platform: 'macos', battery: null })
      .answer('hardware_details', { sections: [], disk_health: 'ok', disk_health_detail: '', driver_issues: [], has_camera: false, has_mic: false, has_speaker: false })
      .answer('security_checks', [])
      .answer('run_benchmarks', { disk_write_mbs: 900, disk_read_mbs: 1200, cpu_single: 800, cpu_multi: 4000, threads: 8, cpu_sustain_pct: 100 });
    const host = await start();
    expect(host.querySelector('.brand .cap')!.textContent).toBe('No report yet');
    click(button(host, 'Device check'));
    click(button(host, 'Start (~6 min)'));
    await settle();
    expect([title(host), host.querySelector('[aria-current="page"]')!.textContent]).toEqual(['Device check', 'Device check']);
    await advance(900);
    for (const name of ['Skip', 'Skip', 'Has issues']) click(button(host, name));
    click(button(host, 'SellingProve condition to a buyer'));
    const stored = JSON.parse(localStorage.getItem(REPORTS_KEY)!);
    expect(stored.map((r: { purpose: string; score: number; net: unknown }) => [r.purpose, r.score, r.net])).toEqual([['sell', 85, null]]);
    expect([title(host), host.querySelector('[aria-current="page"]')!.textContent]).toEqual(['Check result', 'Report & share']);
    expect(host.querySelector('.brand a')!.textContent).toBe('Last report: today · B 85');
    click(button(host, 'Back'));
    await settle();
    expect([title(host), bridge.count('run_benchmarks'), JSON.parse(localStorage.getItem(REPORTS_KEY)!).length]).toEqual(['Device check', 2, 1]);
  });
});

describe('a phone read by cable', () => {
  it('makes a report that is stored, becomes the newest and shows its result', async () => {
    bridge.answer('ios_devices', [ios_record()]).answer('android_devices', []);
    const host = await start();
    click(button(host, 'Check phones & iPads'));
    await settle();
    click(button(host, 'Create report'));
    expect(load_reports().map((r) => [r.device.platform, r.purpose])).toEqual([['ios', 'buy']]);
    expect(title(host)).toBe('Check result');
    expect(host.querySelector('.brand a')!.textContent).toMatch(/^Last report: today · /);
  });
});

describe('a stored report opened again', () => {
  const LINK = { id: 'k3J9', url: 'https://pralix.app/r/k3J9', expiresAt: '2099-01-01T00:00:00.000Z' };
  const SENT_URL = 'https://pralix.app/r/sent';
  const SOFTWARE = { os_updates: [], apps: [], cli_packages: 0, sources: ['softwareupdate'] };
  let service: FakeService;

  beforeEach(() => {
    service = new FakeService((call) => ({ status: 200, body: call.path === '/api/r' ? LINK : { url: SENT_URL } })).install();
  });
  afterEach(() => service.uninstall());

  /**
   * Opens the stored report, which has no software reading yet, from the sidebar, runs `act` on
   * it, then goes Home, Back, to the settings for Vietnamese, and Back again: every return draws
   * the copy the history holds, and the backfill of the software reading lands on the way.
   */
  async function act_and_return(stored: Report, act: (host: HTMLElement) => void): Promise<HTMLElement> {
    localStorage.setItem(REPORTS_KEY, JSON.stringify([report({ id: 'ZR-NEWER' }), stored]));
    localStorage.setItem(SETTINGS_KEY, '{"lang":"en","theme":"light"}');
    bridge.hold('software_updates');
    const host = await start();
    click(button(host, 'Report & share'));
    click(host.querySelectorAll<HTMLButtonElement>('#part-reports button.btn')[2]!);
    act(host);
    await settle();
    click(button(host, 'Home'));
    click(button(host, 'Back'));
    bridge.settle('software_updates', SOFTWARE);
    bridge.settle('software_updates', SOFTWARE);
    await settle();
    click(button(host, 'Settings'));
    click(button(host, 'Tiếng Việt'));
    click(button(host, 'Quay lại'));
    await settle();
    return host;
  }

  it('keeps its share link through Back and a language change', async () => {
    const host = await act_and_return(report(), (h) => click(button(h, 'Share 7-day link')));
    expect(load_reports()).toEqual([report({ id: 'ZR-NEWER' }), report({ share: LINK, software: SOFTWARE })]);
    expect((host.querySelector('aside input') as HTMLInputElement).value).toBe(LINK.url);
    expect(host.textContent).toContain('Đã có link');
    expect(service.calls).toHaveLength(1);
  });

  it('keeps its sending to the buyer through Back and a language change', async () => {
    const checked = report({ reqCode: 'K7Q2XM' });
    const host = await act_and_return(checked, (h) => click(button(h, 'Send to buyer')));
    expect(load_reports()).toEqual([report({ id: 'ZR-NEWER' }), { ...checked, reqSentUrl: SENT_URL, software: SOFTWARE }]);
    expect(host.querySelector('aside section')!.textContent).toMatch(/^Đã gửi cho người mua/);
    expect(service.calls).toHaveLength(1);
  });
});

describe('the assistant', () => {
  it('starts on the report whose page asked for it, and from the sidebar on the newest', async () => {
    localStorage.setItem(REPORTS_KEY, JSON.stringify([report({ id: 'ZR-NEWER' }), report()]));
    localStorage.setItem('pralix.aiConsent.v1', '1');
    bridge.hold('software_updates');
    const host = await start();
    const chosen = () => host.querySelector('select')!.value;
    click(button(host, 'Report & share'));
    click(host.querySelectorAll<HTMLButtonElement>('#part-reports button.btn')[2]!);
    click(button(host, 'Ask the AI assistant'));
    expect([title(host), chosen()]).toEqual(['AI assistant', 'ZR-MJ5G6VI8']);
    click(button(host, 'AI assistant'));
    expect(chosen()).toBe('ZR-NEWER');
  });
});

describe('settings', () => {
  it('start in the stored language and theme', async () => {
    localStorage.setItem(SETTINGS_KEY, '{"lang":"vi","theme":"dark"}');
    const host = await start();
    expect([title(host), document.documentElement.getAttribute('data-theme'), document.documentElement.lang]).toEqual([
      'Tổng quan',
      'dark',
      'vi',
    ]);
  });

  it('switch the language at once, store it and recreate the page', async () => {
    localStorage.setItem(SETTINGS_KEY, '{"lang":"vi","theme":"light"}');
    const host = await start();
    click(button(host, 'Cài đặt'));
    const page = host.querySelector('main');
    click(button(host, 'English'));
    expect(host.querySelector('main')).not.toBe(page);
    expect([title(host), heading(host), button(host, 'Storage & USB').textContent]).toEqual([
      'Settings',
      'Settings',
      'Storage & USB',
    ]);
    expect(localStorage.getItem(SETTINGS_KEY)).toBe('{"lang":"en","theme":"light"}');
    click(button(host, 'Dark'));
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    click(button(host, 'Tiếng Việt'));
    expect([heading(host), localStorage.getItem(SETTINGS_KEY)]).toEqual(['Cài đặt', '{"lang":"vi","theme":"dark"}']);
  });

  it('say on their page that a change storage refused holds only until Pralix closes', async () => {
    localStorage.setItem(SETTINGS_KEY, '{"lang":"vi","theme":"light"}');
    const host = await start();
    click(button(host, 'Cài đặt'));
    const full = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    click(button(host, 'English'));
    const warning = 'Not saved: this choice holds until Pralix closes, as storage on this computer is full or unavailable.';
    expect([heading(host), host.querySelector('main [role=status]')?.textContent]).toEqual(['Settings', warning]);
    full.mockRestore();
    click(button(host, 'Dark'));
    expect([host.querySelector('main [role=status]'), localStorage.getItem(SETTINGS_KEY)]).toEqual([null, '{"lang":"en","theme":"dark"}']);
  });

  it('offer a newer release in the top bar, which leads to the settings page', async () => {
    bridge.answer('plugin:updater|check', { rid: 1, currentVersion: '0.3.3', version: '0.4.0', date: '', body: '', rawJson: {} });
    const host = await start();
    click(button(host, 'Update 0.4.0'));
    expect(title(host)).toBe('Settings');
  });
});
