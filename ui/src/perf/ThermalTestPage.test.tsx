import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FanReadings, LiveStats } from '../frame/records';
import { page_tests } from '../testing/page_tests';
import { advance, click, settle } from '../testing/render';
import { run_of } from './fixtures';
import { ThermalTestPage } from './ThermalTestPage';

const ui = page_tests((bridge) => bridge.hold('stress_cpu').answer('fan_speeds', fans(1800)));

const fans = (...rpm: number[]): FanReadings => ({ fans: rpm.map((r) => ({ rpm: r, min: 1200, max: 6000 })) });

function show(): HTMLElement {
  return ui.show(<ThermalTestPage />).host;
}

/** A live reading in which one other program takes `others` percent of all processors. */
const live_with = (others: number): LiveStats => ({
  cpu_pct: 0,
  per_core: [],
  mem_used_gb: 0,
  mem_total_gb: 0,
  swap_used_gb: 0,
  net_down_mbps: 0,
  net_up_mbps: 0,
  processes: 3,
  top: [
    { name: 'pralix', cpu_pct: 70, mem_mb: 200 },
    { name: 'WebKitWebProcess', cpu_pct: 20, mem_mb: 300 },
    { name: 'backup', cpu_pct: others, mem_mb: 50 },
  ],
});

const header_button = (host: HTMLElement) => host.querySelector<HTMLButtonElement>('.pghead button')!;
const gauge_text = (host: HTMLElement) => host.querySelector('svg + div')!.textContent;
const cpu_card = (host: HTMLElement) => host.querySelectorAll<HTMLElement>('.card')[1]!;
const fan_card = (host: HTMLElement) =>
  [...host.querySelectorAll<HTMLElement>('.card')].find((card) => card.firstElementChild?.textContent === 'Fan');
const last_caption = (host: HTMLElement) => [...host.querySelectorAll('.cap')].at(-1)!.textContent;
const canvas = (host: HTMLElement) => host.querySelector('canvas')!;

/** Starts the test and lets the stress command answer `series` after `ticks` fan readings. */
async function run_test(host: HTMLElement, series: number[] | 'fail', ticks = 2): Promise<void> {
  click(header_button(host));
  await settle();
  await advance(2000 * ticks);
  ui.bridge.settle('stress_cpu', series === 'fail' ? 'broken' : series, series === 'fail');
  await settle();
}

beforeEach(() => {
  vi.useFakeTimers({ now: Date.parse('2025-06-04T09:30:00') });
  // No WebGL in the test's document: the processor load runs alone.
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('thermal test page', () => {
  it('has not run yet when it opens', () => {
    const host = show();
    expect(host.querySelector('.eyebrow')!.textContent).toBe('Heavy CPU load for 45 s: does it overheat or throttle');
    expect(host.querySelector('h1')!.textContent).toBe('Thermals & performance');
    expect(header_button(host).textContent).toBe('Start thermal test');
    expect(host.querySelector('.card.soft')!.textContent).toBe(
      "Macs don't expose temperatures reliably: Pralix measures the performance drop.",
    );
    expect(gauge_text(host)).toBe('–');
    expect(cpu_card(host).textContent).toContain('Not run yet');
    expect(fan_card(host)).toBeUndefined();
    expect(canvas(host).style.display).toBe('none');
    expect(last_caption(host)).toBe(
      'Compute only for 45 s, no overclocking, no settings changed.',
    );
    expect(ui.bridge.calls).toEqual([]);
  });

  it('counts down the load while it reads the fans every 2 s, then judges the cooling', async () => {
    const host = show();
    click(header_button(host));
    await settle();
    expect(ui.bridge.calls.find((c) => c.command === 'stress_cpu')!.args).toEqual({ secs: 45 });
    expect(header_button(host).disabled).toBe(true);
    expect(header_button(host).textContent).toBe('Running heavy load… 45s left');
    expect(gauge_text(host)).toBe('0s');
    expect(fan_card(host)!.textContent).toBe('Fan–Measuring…');
    expect(canvas(host).style.display).toBe('block');

    await advance(2000);
    expect(ui.bridge.count('fan_speeds')).toBe(1);
    expect(ui.bridge.count('gpu_sample')).toBe(1);
    expect(header_button(host).textContent).toBe('Running heavy load… 43s left');
    expect(gauge_text(host)).toBe('2s');
    expect(fan_card(host)!.textContent).toBe('Fan1,800 RPMMeasuring…');

    ui.bridge.answer('fan_speeds', fans(1200));
    await advance(2000);
    expect(fan_card(host)!.textContent).toContain('1,800 RPM');

    ui.bridge.settle('stress_cpu', run_of(45, 1000, 800));
    await settle();
    expect(gauge_text(host)).toBe('80%');
    expect(host.querySelector('svg circle + circle')!.getAttribute('stroke')).toBe('var(--warn)');
    expect(cpu_card(host).textContent).toContain('Throttles when hot');
    expect(fan_card(host)!.textContent).toBe('Fan1,800 RPMThe fan spun up under load: it works.');
    expect(host.textContent).toContain('CPU score per second');
    expect(header_button(host).disabled).toBe(false);
    expect(header_button(host).textContent).toBe('Run again');
    expect(canvas(host).style.display).toBe('none');
    expect(last_caption(host)).toBe(
      'Compute only for 45 s, no overclocking, no settings changed. · Measured 06/04/2025, 09:30 AM',
    );

    const readings = [ui.bridge.count('fan_speeds'), ui.bridge.count('gpu_sample')];
    await advance(10_000);
    expect([ui.bridge.count('fan_speeds'), ui.bridge.count('gpu_sample')]).toEqual(readings);
  });

  it.each([
    {
      what: 'a throttling Mac whose fans never turn',
      fan: () => ui.bridge.answer('fan_speeds', fans(0, 0)),
      card: 'Fan0 RPMThe CPU throttled from heat but the fan never spun: the fan may be broken or stuck, get it checked.',
      warn: true,
    },
    {
      what: 'a throttling Mac whose fan speeds are not read',
      fan: () => ui.bridge.answer('fan_speeds', { fans: [{ rpm: null, min: null, max: null }] }),
      card: "Fan–The fan speed couldn't be read, so the fan can't be judged.",
      warn: false,
    },
    {
      what: 'a fanless Mac',
      fan: () => ui.bridge.answer('fan_speeds', fans()),
      card: 'FanNo fanNo fan (passive cooling).',
      warn: false,
    },
  ])('judges $what', async ({ fan, card, warn }) => {
    fan();
    const host = show();
    await run_test(host, run_of(45, 1000, 800));
    expect(fan_card(host)!.textContent).toBe(card);
    expect(fan_card(host)!.classList.contains('warn')).toBe(warn);
  });

  it.each([
    { what: 'null', fan: () => ui.bridge.answer('fan_speeds', null) },
    { what: 'a failure', fan: () => ui.bridge.fail('fan_speeds') },
  ])('drops the fan card after the run when the fans answer $what', async ({ fan }) => {
    fan();
    const host = show();
    await run_test(host, run_of(45, 1000, 1000));
    expect(fan_card(host)).toBeUndefined();
    expect(cpu_card(host).textContent).toContain('No thermal throttling');
  });

  it.each([
    { what: 'busy', shares: [40, 20], text: 'Other programs were busy during the test. Close them and run it again.', colour: 'var(--muted)' },
    { what: 'quiet', shares: [30, 20], text: 'Throttles when hot', colour: 'var(--warn)' },
  ])('judges the cooling only when other programs were not busy ($what)', async ({ shares, text, colour }) => {
    const host = show();
    ui.sample(live_with(99));
    click(header_button(host));
    await settle();
    // The reading from before the start does not count; those during the run do.
    for (const share of shares) {
      ui.sample(live_with(share));
      await advance(2000);
    }
    ui.bridge.settle('stress_cpu', run_of(45, 1000, 800));
    await settle();
    // A reading after the run does not count either.
    ui.sample(live_with(99));
    expect([gauge_text(host), cpu_card(host).textContent, host.querySelector('svg circle + circle')!.getAttribute('stroke')]).toEqual([
      '80%',
      `80%CPU sustained performance${text}Below 85% = poor cooling (dusty fan, dry paste).`,
      colour,
    ]);
  });

  it('shows no figure and no chart when the load fails', async () => {
    ui.bridge.answer('fan_speeds', fans(0));
    const host = show();
    await run_test(host, 'fail');
    expect(gauge_text(host)).toBe('–');
    expect(cpu_card(host).textContent).toContain('Not run yet');
    // Fans that stood still through a failed load say nothing of the cooling.
    expect(fan_card(host)!.textContent).toBe('Fan0 RPMNot run yet');
    expect(host.textContent).not.toContain('CPU score per second');
    expect(header_button(host).textContent).toBe('Run again');
  });

  it('stops reading the fans when the page is left during a run', async () => {
    const host = show();
    click(header_button(host));
    await advance(2000);
    ui.unmount();
    const readings = ui.bridge.count('fan_speeds');
    await advance(10_000);
    expect(ui.bridge.count('fan_speeds')).toBe(readings);
  });
});
