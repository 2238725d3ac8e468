import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import type { LiveStats, NetSpeedResult } from '../frame/records';
import { live_feed } from '../testing/live_feed';
import { watch_visibility } from '../testing/fake_visibility';
import { deep } from '../testing/mac_fixtures';
import { button, click, mount, settle, type Mounted } from '../testing/render';
import { NetworkTile } from './NetworkTile';
import { NET_KEY } from './net_speed_store';
import { run_net_speed_test } from './net_speed';

vi.mock('./net_speed', () => ({ run_net_speed_test: vi.fn() }));
const run = vi.mocked(run_net_speed_test);

let shown: Mounted | undefined;
const rates = (down: number, up: number) =>
  ({ cpu_pct: 10, mem_used_gb: 4, mem_total_gb: 16, net_down_mbps: down, net_up_mbps: up }) as LiveStats;

/** The tile after two live readings, and its feed. */
function show_fed(lastNet: Parameters<typeof NetworkTile>[0]['lastNet'] = null) {
  const feed = live_feed();
  feed.put(rates(1.5, 0.2));
  feed.put(rates(12.25, 0.84));
  shown = mount(feed.wrap(<NetworkTile deep={deep()} lastNet={lastNet} />));
  return { host: shown.host, feed };
}
const show = (lastNet?: Parameters<typeof NetworkTile>[0]['lastNet']) => show_fed(lastNet).host;

const texts = (host: HTMLElement) => ({
  big: host.querySelector('.tilecard > div:nth-of-type(2)')!.textContent,
  chip: host.querySelector('.st')?.textContent ?? null,
  caption: host.querySelector('.cap')!.textContent,
  button: host.querySelector('button')!.textContent,
  error: host.querySelector('[style*="--err"]')?.textContent ?? null,
});

beforeEach(() => set_language('en'));
afterEach(() => {
  shown?.unmount();
  vi.unstubAllGlobals();
  localStorage.clear();
  run.mockReset();
});

describe('NetworkTile', () => {
  it('shows the live rates and that nothing was measured yet', () => {
    const host = show();
    expect(host.querySelector('b')!.textContent).toBe('↓ 12.3 · ↑ 0.8 Mbps');
    expect(texts(host)).toEqual({
      big: '—',
      chip: null,
      caption: 'Line speed not measured yet · Wi-Fi 6 · Good signal',
      button: 'Test speed',
      error: null,
    });
    expect(host.querySelectorAll('polyline')).toHaveLength(2);
  });

  it('measures, stores and shows the result; a failed run keeps it and says so', async () => {
    let answer!: (result: NetSpeedResult | null) => void;
    run.mockImplementation(() => new Promise((resolve) => (answer = resolve)));
    const host = show({ net: { down_mbps: 3, ping_ms: 40 }, at: new Date().toISOString() });
    expect(texts(host)).toMatchObject({ big: '3 Mbps', chip: 'Very slow', button: 'Test again' });

    click(button(host, 'Test again'));
    expect([texts(host).button, host.querySelector('button')!.disabled]).toEqual(['Testing…', true]);
    answer({ down_mbps: 120, ping_ms: 9 });
    await settle();
    expect(texts(host)).toEqual({
      big: '120 Mbps',
      chip: 'Fast connection',
      caption: 'Measured today · ping 9 ms · Wi-Fi 6 · Good signal',
      button: 'Test again',
      error: null,
    });
    expect(JSON.parse(localStorage.getItem(NET_KEY)!).net).toEqual({ down_mbps: 120, ping_ms: 9 });

    click(button(host, 'Test again'));
    answer(null);
    await settle();
    expect(texts(host)).toMatchObject({ big: '120 Mbps', error: "Couldn't measure, check your connection" });
    expect(run).toHaveBeenCalledTimes(2);

    const full = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    click(button(host, 'Test again'));
    answer({ down_mbps: 60, ping_ms: 12 });
    await settle();
    full.mockRestore();
    expect(texts(host)).toMatchObject({ big: '60 Mbps', error: 'Not saved: storage on this computer is full or unavailable.' });
    expect(JSON.parse(localStorage.getItem(NET_KEY)!).net).toEqual({ down_mbps: 120, ping_ms: 9 });
  });

  it('draws the rates again only while the chart shows, catching up with the newest once it does', () => {
    const view = watch_visibility();
    const { host, feed } = show_fed();
    const drawn = () => [...host.querySelectorAll('polyline')].map((line) => line.getAttribute('points'));
    const first = drawn();
    feed.put(rates(80, 9));
    expect(host.querySelector('b')!.textContent).toBe('↓ 80 · ↑ 9 Mbps');
    expect(drawn()).toEqual(first);

    view.report(true);
    const caught_up = drawn();
    expect(caught_up).not.toEqual(first);
    feed.put(rates(2, 1));
    expect(drawn()).not.toEqual(caught_up);
  });
});
