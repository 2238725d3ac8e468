import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { check } from '../testing/report_fixtures';
import type { DeepInfo, DeviceInfo, SecurityCheck } from '../frame/records';
import type { FakeBridge } from '../testing/fake_bridge';
import { install_clipboard, remove_clipboard, type FakeClipboard } from '../testing/fake_clipboard';
import { page_tests } from '../testing/page_tests';
import { advance, button, click, settle } from '../testing/render';
import { deep, device, linux_host } from '../testing/mac_fixtures';
import { LocksWarrantyPage } from './LocksWarrantyPage';
import { MAC_WARRANTY_URL } from './warranty';

const ui = page_tests();
let clipboard: FakeClipboard;

beforeEach(() => {
  clipboard = install_clipboard();
});
afterEach(remove_clipboard);

interface Shown {
  checks?: SecurityCheck[] | null;
  device?: DeviceInfo | null;
  deep?: DeepInfo | null;
  mac?: boolean;
}

function show({ checks = null, device: d = device(), deep: dp = deep(), mac = true }: Shown = {}): HTMLElement {
  return ui.show(<LocksWarrantyPage checks={checks} device={d} deep={dp} mac={mac} />).host;
}

const mdm = (status: SecurityCheck['status'], detail: string) => ({ ...check('mdm', status), detail });
const CLEAN = 'a=0;b=0;c=0;d=;e=0;f=';

/** A state card: its tile colour, state text and colour, caption and signal lines. */
function card(host: HTMLElement, index: number) {
  const element = host.querySelectorAll('.card.stack.gap8')[index]!;
  const [state, caption] = [...element.querySelectorAll<HTMLElement>(':scope > div:not(.row):not(.stack)')];
  return {
    tile: element.querySelector<HTMLElement>('.ico-sq')!.style.background,
    title: element.querySelector('strong')!.textContent,
    state: `${state!.textContent} (${state!.style.color})`,
    caption: caption!.textContent,
    signals: [...element.querySelectorAll('.stack.gap4 > .row')].map(
      (row) =>
        `${row.querySelector('strong')!.textContent}: ${row.querySelector('.cap')!.textContent} (${
          row.querySelector<SVGElement>('svg')!.style.color
        })`,
    ),
  };
}

const RED = 'var(--red-600)';
const GREEN = 'var(--green-600)';
const ERR = 'var(--err)';
const ACCENT = 'var(--accent)';
const NEUTRAL = 'var(--slate-500)';
const MUTED = 'var(--muted)';
const UNREAD_SUB = "The management status couldn't be read: look in Settings › General › Device Management yourself.";

describe('management card', () => {
  it.each([
    ['no checks yet', null, [NEUTRAL, `Reading… (${MUTED})`, '']],
    ['a failed reading', [], [NEUTRAL, `Couldn't read (${MUTED})`, UNREAD_SUB]],
    [
      'a managed Mac',
      [mdm('detected', 'a=1;b=1;c=0;d=;e=0;f=')],
      [RED, `Managed by a company (${ERR})`, 'The company can lock, erase or install apps. Ask them to release it.'],
    ],
    [
      'a company Mac with its enrolment blocked',
      [mdm('warn', 'a=0;b=1;c=1;d=deviceenrollment.apple.com;e=0;f=')],
      [
        RED,
        `Company device (DEP/MDM) — enrollment blocked (${ERR})`,
        'Apple still lists it as a company device. Reinstalling / updating macOS online may lock it again.',
      ],
    ],
    ['an unreadable enrolment', [mdm('unknown', CLEAN)], [NEUTRAL, `Couldn't read (${MUTED})`, UNREAD_SUB]],
    ['an enrolment needing admin rights', [mdm('needs_admin', CLEAN)], [NEUTRAL, `Couldn't read (${MUTED})`, UNREAD_SUB]],
    ['a clean Mac', [mdm('not_detected', CLEAN)], [GREEN, `No signs of management (${ACCENT})`, 'No company record or management-blocking signs.']],
  ])('for %s', (_, checks, [tile, state, caption]) => {
    const shown_card = card(show({ checks }), 0);
    expect([shown_card.title, shown_card.tile, shown_card.state, shown_card.caption]).toEqual([
      'Device management (MDM / DEP)',
      tile,
      state,
      caption,
    ]);
    expect(shown_card.signals).toHaveLength(checks?.length ? 6 : 0);
  });

  it('lists each signal with its value, coloured by how much it weighs', () => {
    const detail = 'a=1;b=1;c=1;d=deviceenrollment.apple.com,iprofiles.apple.com;e=0;f=';
    expect(card(show({ checks: [mdm('warn', detail)] }), 0).signals).toEqual([
      'A · macOS reports management: yes (var(--err))',
      'B · Apple has a company record for this device: yes (var(--warn))',
      'C · Company activation flag: yes (var(--err))',
      'D · Hosts file blocks Apple enrollment addresses: deviceenrollment.apple.com, iprofiles.apple.com (var(--warn))',
      'E · Pre-login enrollment reminder file: not found (var(--accent))',
      'F · Apple management service disabled: not found (var(--accent))',
    ]);
  });

  it('marks the enrolment signal unread when the management status is, and still shows the file signals', () => {
    const signals = card(show({ checks: [mdm('unknown', 'a=0;b=1;c=0;d=;e=0;f=')] }), 0).signals;
    expect(signals.slice(0, 3)).toEqual([
      "A · macOS reports management: Couldn't read (var(--muted))",
      'B · Apple has a company record for this device: yes (var(--warn))',
      'C · Company activation flag: not found (var(--accent))',
    ]);
  });

  it('shows a company record alone on a clean Mac as the one warning, and the letters a detail lacks as unread', () => {
    const signals = card(show({ checks: [mdm('not_detected', 'a=0;b=1;f=')] }), 0).signals;
    expect(signals.map((s) => s.split(': ')[1])).toEqual([
      'not found (var(--accent))',
      'yes (var(--warn))',
      "Couldn't read (var(--muted))",
      "Couldn't read (var(--muted))",
      "Couldn't read (var(--muted))",
      'not found (var(--accent))',
    ]);
  });

  const FOUND_NONE = 'not found (var(--accent))';
  const UNREAD = "Couldn't read (var(--muted))";
  it.each([
    ['the service list left out', 'a=0;b=0;c=0;d=;e=0', UNREAD, [FOUND_NONE, FOUND_NONE, FOUND_NONE, FOUND_NONE]],
    ['no detail at all', undefined, UNREAD, [UNREAD, UNREAD, UNREAD, UNREAD]],
    ['an empty service list', CLEAN, FOUND_NONE, [FOUND_NONE, FOUND_NONE, FOUND_NONE, FOUND_NONE]],
  ])('reads signal F with %s', (_, detail, want, files) => {
    const check = { id: 'mdm', status: 'not_detected', ...(detail === undefined ? {} : { detail }) } as SecurityCheck;
    const signals = card(show({ checks: [check] }), 0).signals;
    expect(signals[5]).toBe(`F · Apple management service disabled: ${want}`);
    expect(signals[0]).toMatch(/: not found/);
    expect(signals.slice(1, 5).map((s) => s.split(': ')[1])).toEqual(files);
  });
});

describe('Activation Lock card', () => {
  it.each([
    ['on', [check('activation_lock', 'detected')], [RED, `On (${ERR})`]],
    ['off', [check('activation_lock', 'not_detected')], [GREEN, `Not detected (${ACCENT})`]],
    ['unreadable', [check('activation_lock', 'unknown')], [NEUTRAL, `Couldn't read (${MUTED})`]],
    ['missing from the checks read', [], [NEUTRAL, `Couldn't read (${MUTED})`]],
    ['still being read', null, [NEUTRAL, `– (${MUTED})`]],
  ])('%s', (_, checks, [tile, state]) => {
    const shown_card = card(show({ checks }), 1);
    expect([shown_card.title, shown_card.tile, shown_card.state]).toEqual(['Activation Lock (iCloud)', tile, state]);
  });
});

describe('warranty card', () => {
  const serial_line = (host: HTMLElement) => [...host.querySelectorAll('div')].find((d) => d.textContent?.startsWith('Serial: '))?.textContent;

  it('shows only the masked serial and copies the full one, reading "Copied" for two seconds', async () => {
    vi.useFakeTimers();
    ui.bridge.answer('full_serial', 'C02ZK1ABD6T');
    const host = show();
    expect(serial_line(host)).toBe('Serial: C02Z••••D6T');
    expect(host.textContent).not.toContain('C02ZK1ABD6T');
    click(button(host, 'Copy serial'));
    await settle();
    expect(clipboard.written).toEqual(['C02ZK1ABD6T']);
    expect(button(host, 'Copied')).toBeTruthy();
    await advance(1999);
    expect(button(host, 'Copied')).toBeTruthy();
    await advance(1);
    expect(button(host, 'Copy serial')).toBeTruthy();
  });

  it('still copies without a masked serial', async () => {
    ui.bridge.answer('full_serial', 'C02ZK1ABD6T');
    const host = show({ device: device({ serial_masked: null }) });
    expect(serial_line(host)).toBeUndefined();
    click(button(host, 'Copy serial'));
    await settle();
    expect(clipboard.written).toEqual(['C02ZK1ABD6T']);
  });

  it.each([
    ['a failed call', (b: FakeBridge) => b.fail('full_serial'), false],
    ['no serial', (b: FakeBridge) => b.answer('full_serial', null), false],
    ['an empty serial', (b: FakeBridge) => b.answer('full_serial', ''), false],
    ['an answer that is no text', (b: FakeBridge) => b.answer('full_serial', 42), false],
    ['a refused clipboard', (b: FakeBridge) => b.answer('full_serial', 'C02ZK1ABD6T'), true],
  ])('does nothing visible after %s', async (_, answer, refuse) => {
    answer(ui.bridge);
    clipboard.refuse = refuse;
    const host = show();
    click(button(host, 'Copy serial'));
    await settle();
    expect([clipboard.written, ui.bridge.count('full_serial'), !!button(host, 'Copy serial')]).toEqual([[], 1, true]);
  });

  it.each([
    ['a Mac', true, deep(), MAC_WARRANTY_URL],
    ['a Mac without deep details', true, null, MAC_WARRANTY_URL],
    ['another device, whatever its maker', false, deep({ vendor: 'HP Inc.' }), undefined],
  ])('on %s opens %s', async (_, mac, record, want) => {
    ui.bridge.answer('plugin:opener|open_url', null);
    const host = show({ mac, deep: record });
    const open = [...host.querySelectorAll('button')].find((b) => b.textContent === 'Open warranty lookup');
    expect(open === undefined).toBe(want === undefined);
    if (open) {
      click(open);
      await settle();
      expect(ui.bridge.calls.filter((c) => c.command === 'plugin:opener|open_url')).toEqual([
        { command: 'plugin:opener|open_url', args: { url: want } },
      ]);
    }
  });
});

// Linux has no serial to look a warranty up with (the Mac's profiler is absent) and none of the
// Mac's settings panes: nothing that would reach them is offered there.
describe('on Linux', () => {
  it.each([
    ['without a serial: no warranty lookup and no settings panes', linux_host(), 0, ['Buying used? Remember']],
    [
      "with a serial (read by tools standing in for the Mac's): the lookup stays",
      linux_host({ serial_masked: 'C02Z••••D6T' }),
      1,
      ['Warranty', 'Buying used? Remember'],
    ],
  ])('%s', (_, record, cards, titles) => {
    const host = show({ device: record });
    expect(host.querySelectorAll('button').length).toBe(cards * 2);
    expect([...host.querySelectorAll(':scope .card:not(.stack.gap8) strong')].map((s) => s.textContent)).toEqual(titles);
  });

  it("does not call this computer a Mac, nor send anyone to the Mac's Settings or a serial in software", () => {
    const host = show({ checks: [mdm('unknown', CLEAN)], device: linux_host(), mac: false });
    expect(card(host, 0).caption).toBe("The management status couldn't be read.");
    expect(card(host, 1).caption).toBe('When buying: the seller must turn off Find My first, or it locks after erasing.');
    const tips = [...host.querySelectorAll('.card')].at(-1)!;
    expect([...tips.querySelectorAll(':scope > div')].map((d) => d.textContent)).toEqual([
      "• Activation Lock on or managed: the seller must sign out, turn off Find My and erase it in front of you. If not, don't buy.",
      '• Company device: have it removed from Apple Business Manager before buying.',
      "• Company device with management blocked: don't edit hosts or reinstall macOS online.",
    ]);
  });
});

describe('tips card', () => {
  it('lists five reminders and opens the two settings panes, ignoring a refusal', async () => {
    ui.bridge.answer('open_system', false);
    const host = show();
    const tips = [...host.querySelectorAll('.card')].at(-1)!;
    expect(tips.querySelector('strong')!.textContent).toBe('Buying used? Remember');
    expect([...tips.querySelectorAll(':scope > div:not(.row)')].map((d) => d.textContent!.slice(0, 2))).toEqual(Array(5).fill('• '));
    click(button(host, 'Open Device Management'));
    click(button(host, 'Open Apple Account'));
    await settle();
    expect(ui.bridge.calls.map((c) => c.args)).toEqual([{ target: 'devicemgmt' }, { target: 'appleid' }]);
    expect(host.textContent).not.toMatch(/false|error/i);
  });
});
