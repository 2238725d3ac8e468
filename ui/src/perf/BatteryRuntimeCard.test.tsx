import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BatterySample } from '../frame/records';
import { page_tests } from '../testing/page_tests';
import { watch_visibility } from '../testing/fake_visibility';
import { advance, button, click, settle } from '../testing/render';
import { BatteryRuntimeCard } from './BatteryRuntimeCard';
import { load_battery_runs } from './battery_runs';

const ui = page_tests((bridge) =>
  bridge
    .answer('battery_sample', battery)
    // Each load keeps its command open for its 30 s.
    .answer('stress_cpu', () => new Promise((resolve) => setTimeout(() => resolve([100]), 30 * SEC))),
);
let plugged_at: number;
const T0 = Date.parse('2025-06-04T09:30:00');
const SEC = 1000;
const MIN = 60 * SEC;

/** A battery losing 1 % a minute, with no power readings, on battery until `plugged_at`. */
const battery = (): BatterySample => ({
  pct: 90 - Math.floor((Date.now() - T0) / MIN),
  plugged: Date.now() >= plugged_at,
  watts: null,
  full_wh: 52,
});

function show(): HTMLElement {
  return ui.show(<BatteryRuntimeCard />).host;
}

const card_text = (host: HTMLElement) => host.textContent ?? '';
const start_button = (host: HTMLElement) => button(host, 'Start test');

async function start(host: HTMLElement, mode: 'Light use' | 'Heavy use' = 'Light use') {
  await settle();
  click(button(host, mode));
  click(start_button(host));
  await settle();
}

afterEach(() => {
  vi.unstubAllGlobals();
});

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ now: T0 });
  plugged_at = Infinity;
});

describe('battery runtime card', () => {
  it('reads the battery every 3 s before a run and starts only on battery power', async () => {
    ui.bridge.fail('battery_sample');
    const host = show();
    await settle();
    expect(start_button(host).disabled).toBe(true);
    expect(card_text(host)).toContain('Unplug and use the device normally for 10 minutes');
    plugged_at = T0;
    ui.bridge.answer('battery_sample', battery);
    await advance(3000);
    expect([start_button(host).disabled, card_text(host).includes('Unplug the charger to start.')]).toEqual([true, true]);
    plugged_at = Infinity;
    await advance(3000);
    expect([start_button(host).disabled, card_text(host).includes('Unplug the charger')]).toEqual([false, false]);
    expect(ui.bridge.count('battery_sample')).toBe(3);
  });

  it.each([
    // When Stop is pressed, whether the run is kept, and with how many minutes.
    [1 * MIN + 50 * SEC, null],
    [3 * MIN, 3],
  ])('stopped at %i ms keeps a run of %s minutes', async (stop_at, mins) => {
    const host = show();
    await start(host);
    await advance(5 * SEC);
    expect(card_text(host)).toContain('Elapsed0:05 / 10:00');
    expect(card_text(host)).toContain('EstimateMeasuring…');
    await advance(stop_at - 5 * SEC);
    click(button(host, stop_at < 2 * MIN ? 'Cancel (under 2 min)' : 'Stop and calculate'));
    // The run notices within its 5 s wait.
    await advance(5 * SEC);
    expect(host.querySelector('button[aria-pressed]')).not.toBeNull();
    expect(load_battery_runs().map((r) => [r.mode, r.mins])).toEqual(mins === null ? [] : [['light', mins]]);
    if (mins !== null) {
      expect(card_text(host)).toContain('Full charge lasts ~');
      expect(card_text(host)).toContain('Light use · 3-minute test');
    }
  });

  it('shows a run that storage could not keep, and says that it goes with the page', async () => {
    const host = show();
    await start(host);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    await advance(10 * MIN + 5 * SEC);
    expect(load_battery_runs()).toEqual([]);
    expect(card_text(host)).toContain('Light use · 10-minute test');
    expect(card_text(host)).toContain('Not kept: storage on this computer is full or unavailable, so this result goes when the page closes.');
    vi.restoreAllMocks();
  });

  it('ends when the charger is plugged in, keeping the estimate from the charge used', async () => {
    const host = show();
    await start(host);
    plugged_at = T0 + 4 * MIN + 2 * SEC;
    await advance(4 * MIN + 10 * SEC);
    // 90 % to 86 % in the 4 minutes 5 s up to the sample that saw the charger: 25 × 4 min 5 s.
    const [run] = load_battery_runs();
    expect([run?.mode, run?.mins, run?.watts]).toEqual(['light', 4, null]);
    expect(run!.hours).toBeCloseTo(((4 * MIN + 5 * SEC) / 3_600_000) * 25, 9);
    expect(card_text(host)).toContain('Full charge lasts ~1 h 42 min');
    expect(start_button(host).disabled).toBe(true);
  });

  it('ends by itself after 10 minutes', async () => {
    const host = show();
    await start(host);
    await advance(10 * MIN + 5 * SEC);
    expect(load_battery_runs().map((r) => r.mins)).toEqual([10]);
    expect(card_text(host)).toContain('Full charge lasts ~1 h 51 min');
    // Back to reading the battery every 3 s.
    const samples = ui.bridge.count('battery_sample');
    await advance(30 * SEC);
    expect(ui.bridge.count('battery_sample')).toBe(samples + 10);
  });

  it('keeps the processor busy in the heavy mode, and leaving ends the run at once', async () => {
    const host = show();
    await start(host, 'Heavy use');
    await advance(3 * MIN + 2 * SEC);
    expect(card_text(host)).toContain('Stop and calculate');
    // One load at the start and one after each 30 s load.
    expect(ui.bridge.count('stress_cpu')).toBe(7);
    expect(ui.bridge.calls.filter((c) => c.command === 'stress_cpu').every((c) => (c.args as { secs: number }).secs === 30)).toBe(true);
    const samples = ui.bridge.count('battery_sample');
    ui.unmount();
    // Kept as a stopped run would be, without waiting for the next sample.
    expect(load_battery_runs().map((r) => [r.mode, r.mins])).toEqual([['heavy', 3]]);
    await advance(5 * MIN);
    expect([ui.bridge.count('stress_cpu'), ui.bridge.count('battery_sample')]).toEqual([7, samples]);
  });

  it('reads the battery only while the card shows, and at once when it shows again', async () => {
    const seen = watch_visibility();
    const host = show();
    await advance(10 * SEC);
    // Below the fold from the start: nothing is read.
    expect(ui.bridge.count('battery_sample')).toBe(0);
    seen.report(true);
    await settle();
    expect(ui.bridge.count('battery_sample')).toBe(1);
    await advance(6 * SEC);
    expect(ui.bridge.count('battery_sample')).toBe(3);
    seen.report(false);
    await advance(30 * SEC);
    expect(ui.bridge.count('battery_sample')).toBe(3);

    // A run samples every 5 s wherever the card is, and scrolling away does not end it.
    seen.report(true);
    await start(host);
    const before = ui.bridge.count('battery_sample');
    seen.report(false);
    await advance(60 * SEC);
    expect(ui.bridge.count('battery_sample')).toBe(before + 12);
    expect(card_text(host)).toContain('Elapsed1:00 / 10:00');
  });

  it('asks for a refused load again only once its 30 s are over', async () => {
    ui.bridge.fail('stress_cpu');
    const host = show();
    await start(host, 'Heavy use');
    await advance(65 * SEC);
    expect(ui.bridge.count('stress_cpu')).toBe(3);
  });
});
