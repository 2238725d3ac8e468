import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LiveStats } from '../frame/records';
import type { Report } from '../shared/report';
import type { ViewContext } from '../shared/view_context';
import { deep, device, hardware_details } from '../testing/mac_fixtures';
import { page_tests } from '../testing/page_tests';
import { advance, button, click, settle } from '../testing/render';
import { battery, checks, report } from '../testing/report_fixtures';
import { tiles } from '../testing/tiles';
import { watch_visibility } from '../testing/fake_visibility';
import { OverviewPage } from './OverviewPage';

const ui = page_tests();
let navigated: string[];
let opened: Report[];

const details = hardware_details({ sections: [{ id: 'gpu', rows: [{ key: 'd.gpu', value: 'Apple M2' }] }] });

const live: LiveStats = {
  cpu_pct: 71,
  per_core: [],
  mem_used_gb: 12,
  mem_total_gb: 16,
  swap_used_gb: 0,
  net_down_mbps: 3.2,
  net_up_mbps: 0.4,
  processes: 398,
  top: [{ name: 'Xcode', cpu_pct: 82, mem_mb: 3072 }],
};

const loading = {
  device: null,
  deep: null,
  details: null,
  checks: null,
  win: null,
  last: null,
  failed: new Set(),
} satisfies Partial<ViewContext>;

function show(view: Partial<ViewContext> = {}): HTMLElement {
  return ui.show(
    <OverviewPage {...loading} {...view} nav={(page) => navigated.push(page)} open={(r) => opened.push(r)} />,
  ).host;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  navigated = [];
  opened = [];
});

describe('overview page', () => {
  it('waits for the readings: a loading headline, a disabled check button, tiles showing "…"', async () => {
    ui.bridge.hold('fan_speeds');
    const host = show();
    await settle();
    expect(host.querySelector('[data-testid=ov-headline]')!.textContent).toBe('Reading device info…');
    expect(host.querySelector('.card.warn')).toBeNull();
    expect(button(host, 'Device check').disabled).toBe(true);
    expect(host.textContent).toContain('No problems found. For a full picture, run Device check.');
    expect(host.textContent).toContain('Not checked yet · takes about 7 minutes');
    expect(tiles(host).map(([label, big]) => [label, big])).toEqual([
      ['Chip (processor)', '…'],
      ['RAM (memory)', '…'],
      ['Battery', '…'],
      ['Storage', '…'],
      ['Graphics & display', '…'],
      ['Network', '—'],
      ['Fan', '…'],
    ]);
  });

  it('scores the readings, lists the deductions and leads to the check and the newest report', async () => {
    ui.bridge.answer('fan_speeds', { fans: [] });
    const last = report({ grade: 'B', score: 85, createdAt: new Date().toISOString(), net: { down_mbps: 48, ping_ms: 11 } });
    const host = show({
      device: device({ battery: battery({ grade: 'worn', health_pct: 76 }) }),
      deep: deep(),
      details,
      checks: checks(),
      last,
    });
    ui.sample(live);
    await settle();
    expect(host.querySelector('.pghead')!.textContent).toBe('MacBook Air · macOS 14.5 SonomaYour device');
    expect(host.querySelector('.card.warn [data-testid=ov-headline]')!.textContent).toBe(
      'Your device could use a little care.',
    );
    expect([...host.querySelectorAll('[data-testid=ov-headline] ~ div')].map((line) => line.textContent)).toEqual([
      '• Battery is worn',
    ]);
    expect(tiles(host)).toEqual([
      ['Chip (processor)', 'Apple M2', '71%', 'A bit busy'],
      ['RAM (memory)', '16 GB', '75%', 'Almost full'],
      ['Battery', '76%', null, 'Battery is worn but usable'],
      ['Storage', '250 GB free', null, 'Storage is healthy'],
      ['Graphics & display', 'Apple M2', null, null],
      ['Network', '48 Mbps', '↓ 3.2 · ↑ 0.4 Mbps', 'Fast connection'],
      ['Fan', 'No fan', null, 'Passive cooling, runs silent'],
    ]);
    expect(host.textContent).toContain('Xcode is using a lot of the chip');

    click(button(host, 'Device check'));
    click(host.querySelector('a.cap')!);
    expect(host.querySelector('a.cap')!.textContent).toBe('Last report: B · 85 points · today');
    expect([navigated, opened]).toEqual([['deep'], [last]]);
  });

  const top = (xcode: number, safari: number): LiveStats => ({
    ...live,
    top: [
      { name: 'Xcode', cpu_pct: xcode, mem_mb: 900 },
      { name: 'Safari', cpu_pct: safari, mem_mb: 300 },
    ].sort((a, b) => b.cpu_pct - a.cpu_pct),
  });
  /** The overview drawn after a first live reading came in. */
  const show_sample = (stats: LiveStats) => {
    ui.sample(stats);
    return show();
  };
  const top_rows = (host: HTMLElement) =>
    [...host.querySelectorAll('b')]
      .filter((b) => ['Xcode', 'Safari'].includes(b.textContent!))
      .map((b) => b.parentElement!);
  const figures = (rows: HTMLElement[]) =>
    rows.map((row) => [row.firstElementChild, ...row.querySelectorAll('span')].map((cell) => cell!.textContent));

  it('shows processes that change places in the top apps in the rows already there', () => {
    const host = show_sample(top(40, 20));
    const rows = () => top_rows(host);
    const before = rows();
    ui.sample(top(40, 45));
    const after = rows();
    expect(after).toHaveLength(2);
    after.forEach((row, place) => expect(row).toBe(before[place]));
    expect(figures(before)).toEqual([
      ['Safari', '45%', '300 MB'],
      ['Xcode', '40%', '900 MB'],
    ]);
  });

  it('leaves the top apps as they stand while they are out of view, and shows the newest sample once in view', async () => {
    const seen = watch_visibility();
    const host = show_sample(top(40, 20));
    await settle();
    const first = [
      ['Xcode', '40%', '900 MB'],
      ['Safari', '20%', '300 MB'],
    ];
    seen.report(false);
    ui.sample(top(40, 45));
    ui.sample({ ...top(10, 30), cpu_pct: 12 });
    expect(figures(top_rows(host))).toEqual(first);
    // The other tiles still follow every sample.
    expect(tiles(host)[0]![2]).toBe('12%');
    seen.report(true);
    expect(figures(top_rows(host))).toEqual([
      ['Safari', '30%', '300 MB'],
      ['Xcode', '10%', '900 MB'],
    ]);
    ui.sample(top(40, 20));
    expect(figures(top_rows(host))).toEqual(first);
  });

  /** What `change` altered on the page, as the label of each tile it reached and the part of it. */
  function touched(host: HTMLElement, change: () => void): string[] {
    const records: MutationRecord[] = [];
    const observer = new MutationObserver((seen) => records.push(...seen));
    observer.observe(host, { subtree: true, childList: true, attributes: true, characterData: true });
    change();
    records.push(...observer.takeRecords());
    observer.disconnect();
    const parts = records.map(({ target }) => {
      const element = target instanceof Element ? target : target.parentElement!;
      const label = element.closest('section')?.querySelector('.grow')?.textContent;
      const part = element.closest('svg')
        ? 'chart'
        : element.closest('b')
          ? 'figure'
          : element.closest('.cap')
            ? 'caption'
            : element.className;
      return `${label} ${part}`;
    });
    return [...new Set(parts)].sort();
  }

  it.each([
    ['the same readings', {}, []],
    ['a new processor load', { cpu_pct: 72 }, ['Chip (processor) chart', 'Chip (processor) figure']],
    [
      'more memory in use',
      { mem_used_gb: 12.5 },
      ['RAM (memory) caption', 'RAM (memory) chart', 'RAM (memory) figure'],
    ],
    ['a new download rate', { net_down_mbps: 5 }, ['Network chart', 'Network figure']],
  ])('changes for a sample with %s only the figures and charts that show them', async (_, change, want) => {
    ui.bridge.answer('fan_speeds', { fans: [] });
    ui.sample(live);
    const host = show({ device: device(), deep: deep(), details, checks: checks() });
    await settle();
    ui.sample(live);
    expect(touched(host, () => ui.sample({ ...live, ...change }))).toEqual(want);
  });

  it('hides the fan tile while the fans cannot be read, and keeps asking', async () => {
    let answer: unknown = null;
    ui.bridge.answer('fan_speeds', () => answer);
    const host = show();
    await settle();
    expect(tiles(host).map(([label]) => label)).not.toContain('Fan');
    answer = { fans: [{ rpm: 2400, min: 1200, max: 6000 }] };
    await advance(3000);
    expect(tiles(host).at(-1)).toEqual(['Fan', '2,400 RPM', null, 'Fan running quietly']);
    ui.bridge.fail('fan_speeds');
    await advance(3000);
    expect(tiles(host).map(([label]) => label)).not.toContain('Fan');
    ui.unmount();
    const asked = ui.bridge.count('fan_speeds');
    await advance(9000);
    expect(ui.bridge.count('fan_speeds')).toBe(asked);
  });
});
