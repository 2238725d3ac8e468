import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { page_tests } from '../testing/page_tests';
import { advance, button, click, settle } from '../testing/render';
import type { DeviceInfo } from '../frame/records';
import type { PageId } from '../frame/nav/nav_groups';
import type { HistoryEntry } from '../shared/history';
import type { Report } from '../shared/report';
import { unread_ios } from '../testing/cable_fixtures';
import { entry_title, fetch_pages, main_content, selected_entry } from './routes';
import type { ViewContext } from '../shared/view_context';

const ui = page_tests();
/** The parts of a group page that have buttons of their own. */
const BUILT_PARTS = '#part-usb, #part-thermal';
// The records of a Mac whose readings are all still loading, but for its crash summary.
const crashes = { days: 90, ok: true, since_ms: null, system: 0, power: null, hw: null, app: 0, recent: [], top_apps: [] };
const view = (device: DeviceInfo | null = null) =>
  ({ device, deep: null, details: null, checks: null, last: null, crashes, failed: new Set() }) as unknown as ViewContext;
const settings = { settings: { lang: 'en' as const, theme: 'system' }, settingsStored: true, onSettings: () => {}, onFinish: () => {}, go: () => {} };

async function show(entry: HistoryEntry, device: DeviceInfo | null = null): Promise<HTMLElement> {
  const { host } = ui.show(<main>{main_content(entry, view(device), settings)}</main>);
  await settle();
  return host;
}

/** The headings of the shown page parts, and which of them are open folds or closed ones. */
const outline = (host: HTMLElement) =>
  [...host.querySelectorAll('h1, h2, button[aria-expanded]')].map((e) => {
    if (e.tagName !== 'BUTTON') return `${e.tagName}: ${e.textContent}`;
    return `${e.getAttribute('aria-expanded') === 'true' ? 'open' : 'closed'}: ${e.textContent}`;
  });

// The pages outside the first script are there before any test shows one.
beforeAll(() => fetch_pages());

beforeEach(() => {
  // jsdom does not scroll; a group page focused on a later part scrolls 60 ms after it is shown,
  // which a slow run may reach before the test is over.
  Element.prototype.scrollIntoView = () => {};
});

afterEach(() => {
  vi.restoreAllMocks();
});

/** Pages (or the groups they open) built with buttons of their own. */
const WITH_BUTTONS = new Set(['settings', 'deep', 'overview', 'specs', 'security', 'storage', 'startup', 'iosdev', 'vrdev', 'stock', 'remote', 'assistant']);

describe('routing', () => {
  // A group page scrolls to its focused part a moment after it is drawn; on a slow machine that
  // moment would come inside the test, and the test page has no scrolling.
  beforeEach(() => vi.useFakeTimers());

  it.each([
    ['overview', 'overview', ['H1: Your device', 'H2: Apps using the most', 'H2: Battery']],
    ['battery', 'overview', ['H1: Your device', 'H2: Apps using the most', 'H2: Battery']],
    ['deep', 'deep', ['H1: Device check', 'H2: Tests']],
    ['specs', 'specs', ['H1: Detailed specs']],
    ['security', 'security', ['H1: Security', 'H2: Locks & warranty']],
    ['lock', 'security', ['H1: Security', 'H2: Locks & warranty']],
    ['storage', 'storage', ['H1: Storage & apps', 'closed: Show large files', 'closed: Show apps', 'H2: USB & external drives']],
    ['large', 'storage', ['H1: Storage & apps', 'open: Hide large files', 'H2: Large files', 'closed: Show apps', 'H2: USB & external drives']],
    ['apps', 'storage', ['H1: Storage & apps', 'closed: Show large files', 'open: Hide apps', 'H2: Apps', 'H2: USB & external drives']],
    ['usb', 'storage', ['H1: Storage & apps', 'closed: Show large files', 'closed: Show apps', 'H2: USB & external drives']],
    ['crashes', 'crashes', ['H1: System errors', 'closed: Show startup', 'H2: Thermals & performance']],
    ['startup', 'crashes', ['H1: System errors', 'open: Hide startup', 'H2: Startup', 'H2: Thermals & performance']],
    ['thermal', 'crashes', ['H1: System errors', 'closed: Show startup', 'H2: Thermals & performance']],
    ['iosdev', 'iosdev', ['H1: Check phones & iPads']],
    ['vrdev', 'vrdev', ['H1: VR headsets (Meta Quest)']],
    ['stock', 'stock', ['H1: Inventory']],
    ['remote', 'remote', ['H1: Remote check', 'H2: How it works']],
    ['reports', 'reports', ['H1: Reports', 'H2: History']],
    ['history', 'reports', ['H1: Reports', 'H2: History']],
    ['assistant', 'assistant', ['H1: AI assistant']],
    ['settings', 'settings', ['H1: Settings', 'H2: Language', 'H2: Appearance', 'H2: What data leaves this device', 'H2: Version']],
    ['monitor', 'settings', ['H1: Settings', 'H2: Language', 'H2: Appearance', 'H2: What data leaves this device', 'H2: Version']],
  ])('%s selects %s and shows %j', async (page, selected, expected) => {
    // Typed as any id from outside: a stray one is among them.
    const entry = { page: page as PageId };
    const host = await show(entry);
    expect(selected_entry(entry)).toBe(selected);
    expect(outline(host)).toEqual(expected);
    // A page without buttons of its own shows none but its folds and those of its parts that have them.
    const stray = [...host.querySelectorAll('button:not([aria-expanded])')].filter((b) => !b.closest(BUILT_PARTS));
    if (!WITH_BUTTONS.has(selected) && !WITH_BUTTONS.has(page)) expect(stray).toHaveLength(0);
  });

  it.each([
    ['a check without a device record', { page: 'test', purpose: 'buy' }, null, 'Buying used', 'deep', []],
    ['a check with one', { page: 'test', purpose: 'sell' }, { platform: 'macos' }, 'Ready to sell', 'deep', ['H2: Reading device info']],
    ['a result', { page: 'result', report: { id: 'ZR-1' } }, null, 'Check result', 'reports', ["H1: Couldn't be read: Activation Lock, MDM / DEP, SIP, Storage, System errors. No problems found in the rest."]],
  ] as [string, HistoryEntry, DeviceInfo | null, string, string, string[]][])(
    '%s is titled %j under %s',
    async (_, entry, device, title, selected, expected) => {
      const host = await show(entry, device);
      expect([entry_title(entry), selected_entry(entry), outline(host)]).toEqual([title, selected, expected]);
    },
  );
});

describe('a computer that runs Linux', () => {
  const MAC_NO_DAEMON = "This computer can't talk to iPhones yet. On Windows, install Apple Devices (Microsoft Store) or iTunes and try again.";

  it.each([
    ['Linux', 'Install the usbmuxd package, then plug the iPhone in again.'],
    ['Darwin', MAC_NO_DAEMON],
    [null, MAC_NO_DAEMON],
  ])('with the kernel name %s, the phones page says of the missing daemon %j', async (os_name, text) => {
    vi.useFakeTimers();
    ui.bridge.answer('ios_devices', [unread_ios('', 'no_usbmuxd')]).answer('android_devices', []);
    const host = await show({ page: 'iosdev' }, os_name ? ({ platform: 'macos', os_name } as DeviceInfo) : null);
    expect([...host.querySelectorAll('.card.soft')].map((card) => card.textContent)).toContain(text);
  });

  it('says at once that AirDrop is not there, making no link for it', async () => {
    const host = await show({ page: 'result', report: { id: 'ZR-1' } as Report }, { platform: 'macos', os_name: 'Linux' } as DeviceInfo);
    click(button(host, 'AirDrop'));
    await settle();
    expect(host.querySelector('[role=status]')?.textContent).toBe("AirDrop isn't available on this computer.");
    expect(ui.bridge.commands()).not.toContain('share_airdrop');
  });
});

describe('group page', () => {
  let scrolled: string[];
  beforeEach(() => {
    vi.useFakeTimers();
    scrolled = [];
    Element.prototype.scrollIntoView = function (this: Element, options?: boolean | ScrollIntoViewOptions) {
      expect(options).toEqual({ behavior: 'smooth', block: 'start' });
      scrolled.push(this.id);
    };
  });

  it.each([
    ['lock', ['part-lock']],
    ['battery', ['part-battery']],
    ['overview', []],
    ['large', ['part-large']],
    ['security', []],
    ['storage', []],
  ] as [PageId, string[]][])('focused on %s scrolls to %j 60 ms later', async (page, expected) => {
    await show({ page });
    await advance(59);
    expect(scrolled).toEqual([]);
    await advance(1);
    expect(scrolled).toEqual(expected);
  });

  it('stacks later parts under a line and opens a fold on demand', async () => {
    const host = await show({ page: 'storage' });
    const parts = [...host.querySelectorAll('section.stack.gap16')];
    expect(parts.map((p) => p.id)).toEqual(['part-storage', 'part-large', 'part-apps', 'part-usb']);
    const line = '1px solid var(--line)';
    expect(parts.map((p) => (p as HTMLElement).style.borderTop)).toEqual(['', line, line, line]);
    click(button(host, 'Show apps'));
    expect(outline(host)).toContain('H2: Apps');
  });
});
