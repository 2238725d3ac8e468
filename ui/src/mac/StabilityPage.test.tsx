import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { crashes } from '../testing/report_fixtures';
import { format_date_time, set_language } from '../frame/i18n/translate';
import type { CrashSummary } from '../frame/records';
import { mount, type Mounted } from '../testing/render';
import { crash_level } from './crash_level';
import { StabilityPage } from './StabilityPage';

let shown: Mounted | undefined;

function show(summary: CrashSummary | null, failed = false): HTMLElement {
  shown = mount(<StabilityPage crashes={summary} failed={new Set(failed ? ['crashes'] : [])} />);
  return shown.host;
}

const summary_card = (host: HTMLElement) => {
  const card = host.querySelector('.pghead + .card')!;
  return [
    card.querySelector<HTMLElement>('.ico-sq')!.style.background,
    card.querySelector('.grow > div')!.textContent,
    card.querySelector('.cap')!.textContent,
  ];
};

/** Each card's title and its rows as label and value. */
const cards = (host: HTMLElement) =>
  [...host.querySelectorAll('.card.panel')].map((card) => [
    card.querySelector('.row .grow')!.textContent,
    ...[...card.querySelector('.stack')!.children].map((row) =>
      row.classList.contains('cap') ? `(${row.textContent})` : [...row.children].map((c) => c.textContent).join(': '),
    ),
  ]);

beforeEach(() => set_language('en'));
afterEach(() => {
  shown?.unmount();
  vi.useRealTimers();
});

describe('crash_level', () => {
  it.each([
    [{ system: 0, hw: null, power: null }, 'ok'],
    [{ system: 1, hw: null, power: null }, 'ok'],
    [{ system: 2, hw: null, power: null }, 'warn'],
    [{ system: 4, hw: null, power: null }, 'warn'],
    [{ system: 5, hw: null, power: null }, 'bad'],
    [{ system: 0, hw: 1, power: null }, 'bad'],
    [{ system: 0, hw: 0, power: 5 }, 'warn'],
    [{ system: 0, hw: 0, power: 4 }, 'ok'],
  ])('of %j is %s', (summary, level) => {
    expect(crash_level(summary)).toBe(level);
  });
});

describe('stability page', () => {
  it('reads until the summary is in', () => {
    const host = show(null);
    expect([host.querySelector('h1'), host.querySelector('.card.soft')!.textContent]).toEqual([null, 'Reading device info…']);
  });

  it.each([
    [1, 'var(--green-600)', 'Kernel panic (auto restart): 1 time', 'Normal'],
    [2, 'var(--amber-600)', 'Kernel panic (auto restart): 2 times', 'Worth watching: a few crashes'],
    [5, 'var(--red-600)', 'Kernel panic (auto restart): 5 times', 'Concerning: frequent crashes or hardware errors'],
  ])('sums up %i panics', (system, colour, line, level) => {
    expect(summary_card(show(crashes({ system })))).toEqual([colour, line, level]);
  });

  const NEUTRAL = 'var(--slate-500)';
  const UNKNOWN_LEVEL = "Level unknown: the system's error log couldn't be read";
  const NOTE_MAC = "(macOS doesn't log power loss in a quick-to-read place.)";

  it('with the system log unread gives no level, and counts from the user logs only', () => {
    const host = show(crashes({ ok: false, system: 0, app: 3 }));
    expect(summary_card(host)).toEqual([NEUTRAL, "Couldn't read the error log", UNKNOWN_LEVEL]);
    expect(cards(host)[0]).toEqual([
      'Counts',
      'Kernel panic (auto restart): 0',
      'App crashes: 3',
      "(Only your own logs could be read: the system's log is missing from these counts.)",
      NOTE_MAC,
    ]);
  });

  it.each([
    ['the load failed', null, true],
    ['the scan broke off', crashes({ days: 0, ok: false }), false],
  ])('says no log was read when %s, with no count', (_, summary, failed) => {
    const host = show(summary, failed);
    expect(host.querySelector('h1')!.textContent).toBe('System errors');
    expect(host.querySelector('.eyebrow')).toBeNull();
    expect(summary_card(host)).toEqual([NEUTRAL, "Couldn't read the error log", UNKNOWN_LEVEL]);
    expect(cards(host)).toEqual([['Counts', 'Kernel panic (auto restart): –', 'App crashes: –', NOTE_MAC]]);
  });

  it('counts application crashes apart from panics, and lists the latest events and crashing applications', () => {
    const at = Date.UTC(2025, 4, 2, 9, 30);
    const host = show(
      crashes({
        app: 20,
        recent: [{ kind: 'crash', at_ms: at, detail: null }],
        top_apps: [{ name: 'Safari', count: 12 }, { name: 'Mail', count: 8 }],
      }),
    );
    expect(host.querySelector('h1')!.textContent).toBe('System errors');
    expect(host.querySelector('.eyebrow')!.textContent).toBe('Does it crash? · last 90 days');
    expect(summary_card(host).slice(1)).toEqual(['No crashes found', 'Normal']);
    expect(cards(host)).toEqual([
      ['Counts', 'Kernel panic (auto restart): 0', 'App crashes: 20', "(macOS doesn't log power loss in a quick-to-read place.)"],
      ['Recent', `${format_date_time(at)}: Kernel panic (auto restart)`],
      ['Crashed most', 'Safari: 12 times', 'Mail: 8 times', '(App crashes are usually software, rarely the hardware.)'],
    ]);
  });

  it('shows an empty list of events as none, and no card for no crashing application', () => {
    expect(cards(show(crashes()))).toEqual([
      ['Counts', 'Kernel panic (auto restart): 0', 'App crashes: 0', "(macOS doesn't log power loss in a quick-to-read place.)"],
      ['Recent', '(None)'],
    ]);
  });

  it('shows the counts other platforms log, a hardware error in the warning colour', () => {
    const host = show(crashes({ power: 3, hw: 2 }));
    expect(cards(host)[0]!.slice(1, 4)).toEqual(['Kernel panic (auto restart): 0', 'Sudden power loss: 3', 'Hardware errors: 2']);
    expect(host.querySelector('.warn-ink')!.textContent).toBe('2');
  });

  it.each([
    ['within the period', 10, true],
    ['before it', 100, false],
  ])('says where a log that begins %s begins', (_, days_ago, said) => {
    vi.useFakeTimers({ now: Date.UTC(2025, 5, 1) });
    const since_ms = Date.now() - days_ago * 86_400_000;
    const caption = summary_card(show(crashes({ since_ms })))[2];
    expect(caption).toBe(said ? `Normal · log only goes back to ${format_date_time(since_ms)}` : 'Normal');
  });
});
