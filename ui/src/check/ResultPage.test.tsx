import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BenchmarkResult, DeviceInfo, SoftwareUpdates } from '../frame/records';
import { deep } from '../testing/mac_fixtures';
import { MAC_WARRANTY_URL } from '../mac/warranty';
import type { FakeBridge } from '../testing/fake_bridge';
import { page_tests } from '../testing/page_tests';
import { advance, button, click, settle } from '../testing/render';
import { battery, checks, crashes, report } from '../testing/report_fixtures';
import { FALLBACK_DETAILS } from '../shared/report';
import type { Report } from '../shared/report';
import { load_reports, REPORTS_KEY, save_report } from '../shared/report_store';
import { ResultPage } from './ResultPage';
import { score_report } from '../shared/score';

const ui = page_tests();
const handlers = { onRecheck: vi.fn(), onHome: vi.fn(), onAi: vi.fn() };

beforeEach(() => {
  localStorage.clear();
});

afterEach(() => {
  vi.restoreAllMocks();
  Object.values(handlers).forEach((h) => h.mockReset());
});

async function show(r: Report): Promise<HTMLElement> {
  const { host } = ui.show(<ResultPage report={r} {...handlers} />);
  await settle();
  return host;
}

const text = (e: Element | null | undefined) => e?.textContent ?? null;
const texts = (host: ParentNode, selector: string) => [...host.querySelectorAll(selector)].map((e) => e.textContent);

/** Each list of the main column: its group titles and lines, a line as its parts' texts. */
function lists(host: HTMLElement): string[][] {
  return [...host.querySelectorAll('.list')].map((list) =>
    [...list.children].map((e) => (e.classList.contains('grp') ? `# ${e.textContent}` : lineText(e))),
  );
}
function lineText(line: Element): string {
  const children = [...line.querySelectorAll(':scope > :not(svg)')];
  const parts = (children.length > 0 ? children.map((e) => e.textContent) : [line.textContent]).filter(Boolean);
  return `${line.classList.contains('hl') ? '! ' : ''}${parts.join(' | ')}`;
}

const SOFTWARE: SoftwareUpdates = { os_updates: ['macOS 14.6'], apps: [], cli_packages: 0, sources: ['softwareupdate'] };
const BENCH: BenchmarkResult = {
  disk_write_mbs: 2950,
  disk_read_mbs: 3300,
  cpu_single: 2412,
  cpu_multi: 14873,
  threads: 8,
  cpu_sustain_pct: 96,
};

/** A Mac checked for buying: SIP off on a managed Mac, a worn battery, two crashes, a failed display. */
function mac_report(over: Partial<Report> = {}): Report {
  const base = report();
  const draft = {
    ...base,
    purpose: 'buy' as const,
    device: { ...base.device, battery: battery({ grade: 'worn', health_pct: 78.6 }), disks: [] },
    checks: checks({ sip: 'off', mdm: 'warn', activation_lock: 'unknown' }),
    manual: { display: 'fail', keyboard: 'pass', camera: 'skip' } as Report['manual'],
    crashes: crashes({ system: 2 }),
  };
  return {
    ...draft,
    ...score_report(draft),
    deep: deep({ model_name: 'MacBook Pro', apple_silicon: false }),
    bench: BENCH,
    net: { down_mbps: 312, ping_ms: 14 },
    software: SOFTWARE,
    ...over,
  };
}

/** A plugged phone's report, made the way the cable pages make one. */
function phone_report(platform: 'ios' | 'android', over: Partial<DeviceInfo> = {}): Report {
  const device: DeviceInfo = {
    ...report().device,
    platform,
    model: platform === 'ios' ? 'iPhone 13' : 'Galaxy S22',
    serial_masked: 'F2LX••••0D6',
    battery: battery({ os_reported_pct: null }),
    disks: [{ name: 'internal', mount: '/', total_gb: 128, avail_gb: 90, kind: 'ssd' }],
    ...over,
  };
  const draft = { purpose: 'buy' as const, device, details: FALLBACK_DETAILS, checks: [], manual: {}, crashes: null };
  const scored = score_report(draft);
  if (platform === 'android') scored.alerts.push('res.frpAccounts');
  return { id: 'ZR-MJ5G7AB1', createdAt: '2025-06-02T08:30:00.000Z', ...draft, win: null, ...scored };
}

describe('ResultPage of a Mac report', () => {
  it('shows the grade, verdict, warnings and findings', async () => {
    const host = await show(mac_report());
    const gauge = host.querySelector('svg circle:last-child') as SVGElement;
    // Activation Lock was not read: the grade is drawn in the neutral tone, and says why.
    expect(gauge.getAttribute('stroke')).toBe('var(--muted)');
    expect(texts(host, '.row.gap16 > div:first-child span')).toEqual(['D', '15/100']);
    expect(text(host.querySelector('.res-unread'))).toBe("Some readings couldn't be made.");
    expect(text(host.querySelector('h1'))).toBe('Needs a closer look: company device with management enrollment blocked');
    expect(texts(host, 'h1 ~ .cap')).toEqual([
      'MacBook Pro · Buying used · 06/01/2025, 12:00 PM',
      'Points deducted: company device with management enrollment blocked (−35), SIP is off (−15), ' +
        'display has issues (−15), battery is worn (−12), crashed 2 times in 90 days (−8) · ' +
        'Scale: A from 90, B from 75, C from 60, below 60 is D.',
    ]);
    expect(texts(host, '.card.warn')).toEqual([
      'Company device (DEP/MDM) with management blocked: reinstalling macOS online may lock it again. ' +
        'If buying, have it removed from Apple Business Manager first.',
      'SIP off + company management signs: management may have been removed illegally. Ask for paperwork.',
      "Activation Lock couldn't be read: before paying, have the seller turn off Find My and sign out of their Apple Account.",
    ]);
    expect(lists(host)[0]).toEqual([
      '# Locks & security',
      '! MDM / DEP | Automatic | Enrollment blocked',
      '! SIP | Automatic | Off',
      '# Hardware',
      '! Battery79% real health · macOS reports 93% · 312 cycles | Automatic | Worn',
      'StorageSMART: Verified | Automatic | Good',
      '! System errorsKernel panic (auto restart): 2 · last 90 days | Automatic | Worth watching: a few crashes',
      '! Display | You tested | Has issues',
      'Keyboard | You tested | Passed',
      '# Not checked (no points deducted)',
      "Activation Lock | Automatic | Couldn't read",
      'Camera | Skipped',
    ]);
    expect(texts(host, '.list .st.err')).toEqual(['Enrollment blocked', 'Has issues']);
  });

  it.each([
    ['every reading made', report(), 'var(--gA)', null, 'Device is in good shape, nothing to flag'],
    [
      'the crash log unread',
      report({ crashes: null }),
      'var(--muted)',
      "Some readings couldn't be made.",
      "Couldn't be read: System errors. No problems found in the rest.",
    ],
  ] as const)('with %s draws the grade and the verdict so', async (_, r, stroke, note, headline) => {
    const host = await show(r);
    expect([
      host.querySelector('svg circle:last-child')!.getAttribute('stroke'),
      text(host.querySelector('.res-unread')),
      text(host.querySelector('h1')),
    ]).toEqual([stroke, note, headline]);
  });

  it('shows performance, connectivity, advice and the stored software record', async () => {
    save_report(mac_report());
    const host = await show(mac_report());
    expect(lists(host).slice(1)).toEqual([
      [
        '# Performance (not scored)',
        'StorageNVMe SSD levelRead3,300 MB/sWrite2,950 MB/s',
        'CPUSingle-core 2,412 · all cores 14,873 (8 threads)' +
          'Kept 96% of performance under 10 s of heavy load: no thermal throttling' +
          'Pralix score, for comparing devices',
        'Network | Download 312 Mbps · latency 14 ms',
      ],
      [
        '# Connectivity',
        'Wi-Fi | Wi-Fi 6 · Good signal · -58 dBm · link 864 Mbps · 5GHz',
        'Bluetooth | 0 connected',
        'Memory | 9.4 GB in use / 16 GB',
      ],
      [
        '# Advice & tools (not scored)',
        '! Intel Mac: macOS 26 is the last supported version.',
        "Look up the warranty and coverage on Apple's website with the serial number. | Check warranty",
      ],
      [
        '# More info (not scored)',
        'Operating system | 1 update pending',
        "Software with newer versions | Couldn't read",
        'Update in Software Update, App Store or Homebrew. Pralix installs nothing. Source: softwareupdate',
      ],
    ]);
    expect(host.querySelector('.it.no-print')?.textContent).toContain('Check warranty');
    // The stored record is shown as it is: nothing is read again.
    expect(ui.bridge.count('software_updates')).toBe(0);
    expect(text(host.querySelector('.grow.gap16 > .cap:last-child'))).toBe(
      'Saved to Reports on this device. Serial C02X••••ABC. ZR-MJ5G6VI8',
    );
  });

  it('opens the warranty page, prints and hands on the three actions', async () => {
    ui.bridge.answer('plugin:opener|open_url', null);
    const print = vi.spyOn(window, 'print').mockImplementation(() => {});
    const host = await show(mac_report());
    click(button(host, 'Check warranty'));
    expect(ui.bridge.calls.at(-1)).toEqual({ command: 'plugin:opener|open_url', args: { url: MAC_WARRANTY_URL } });
    expect(host.querySelector('aside')!.className).toContain('no-print');
    click(button(host, 'Print / save PDF'));
    expect(print).toHaveBeenCalledTimes(1);
    for (const [label, handler] of [
      ['Ask the AI assistant', handlers.onAi],
      ['Check again', handlers.onRecheck],
      ['Home', handlers.onHome],
    ] as const) {
      click(button(host, label));
      expect(handler).toHaveBeenCalledTimes(1);
    }
    // Then the share card; a report checked for no buyer has no send card.
    expect(texts(host, 'aside button')).toEqual([
      'Print / save PDF', 'Ask the AI assistant', 'Check again', 'Home',
      'Zalo', 'WhatsApp', 'Email', 'Messages', 'AirDrop', 'Share 7-day link',
    ]);
  });

  it('puts the send card of a buyer\'s request above the share card', async () => {
    const host = await show(mac_report({ reqCode: 'K7Q2XM' }));
    const cards = [...host.querySelectorAll('aside > section')].map((c) => c.querySelector('button')?.textContent);
    expect(cards).toEqual(['Send to buyer', 'Zalo']);
  });

  it('lays the aside beside the main column', async () => {
    const host = await show(mac_report());
    const page = host.firstElementChild as HTMLElement;
    expect([page.className, (page.lastElementChild as HTMLElement).style.width]).toEqual(['row gap24', '250px']);
  });
});

describe('PerformanceBlock', () => {
  const perf = async (over: Partial<Report>) => {
    const r = { ...mac_report(), ...over };
    if (!('net' in over)) delete r.net;
    const host = await show(r);
    return lists(host).find((l) => l[0] === '# Performance (not scored)') ?? null;
  };
  const NULLS: BenchmarkResult = { ...BENCH, disk_read_mbs: null, disk_write_mbs: null, cpu_single: null, cpu_multi: null, cpu_sustain_pct: null, threads: 0 };

  it.each([
    ['a failed speed test', { bench: NULLS, net: null }, ['# Performance (not scored)', "Network | Couldn't measure (no internet)"]],
    ['no speed test at all', { bench: NULLS }, ['# Performance (not scored)']],
    ['neither benchmark nor speed test', { bench: undefined, net: null }, null],
    ['no benchmark and no speed test key', { bench: undefined }, null],
    [
      'a processor that slows down when hot',
      { bench: { ...NULLS, cpu_multi: 10, cpu_sustain_pct: 84, threads: 4 } },
      [
        '# Performance (not scored)',
        '! CPUSingle-core 0 · all cores 10 (4 threads)' +
          'Only 84% after 10 s of heavy load: throttles when hot (check fans, paste).' +
          'Pralix score, for comparing devices',
      ],
    ],
    [
      'a processor that holds its pace',
      { bench: { ...NULLS, cpu_multi: 10, cpu_sustain_pct: 85, threads: 4 } },
      [
        '# Performance (not scored)',
        'CPUSingle-core 0 · all cores 10 (4 threads)' +
          'Kept 85% of performance under 10 s of heavy load: no thermal throttling' +
          'Pralix score, for comparing devices',
      ],
    ],
    [
      'a drive faster than the bar',
      { bench: { ...NULLS, disk_read_mbs: 9000, disk_write_mbs: 240 } },
      ['# Performance (not scored)', 'StorageVery fast NVMe SSD levelRead9,000 MB/sWrite240 MB/s'],
    ],
  ] as [string, Partial<Report>, string[] | null][])('for %s', async (_, over, want) => {
    expect(await perf(over)).toEqual(want);
  });

  it('fills the bar of a 9000 MB/s drive completely', async () => {
    vi.useFakeTimers();
    try {
      await perf({ bench: { ...BENCH, disk_read_mbs: 9000, disk_write_mbs: 3500 } });
      await advance(50);
      const fills = [...ui.shown!.host.querySelectorAll<HTMLElement>('.list .stack .meter-sweep')];
      expect(fills.slice(0, 2).map((f) => f.style.width)).toEqual(['100%', '50%']);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('ResultPage of a phone report', () => {
  it.each([
    ['ios', 'iCloud Activation Lock', 'Before paying: the seller must sign out of iCloud', [], 'Device is in good shape, nothing to flag'],
    [
      'android',
      'Google account lock (FRP)',
      'Before paying: the seller must remove every Google / Samsung account',
      ['A Google / Samsung account is still signed in'],
      'No faults found, but there is a warning to read first',
    ],
  ] as const)('of %s stacks its parts and warns of the account lock', async (platform, title, how, alerts, headline) => {
    ui.bridge.hold('software_updates');
    const host = await show(phone_report(platform));
    const page = host.firstElementChild as HTMLElement;
    expect([page.className, (page.lastElementChild as HTMLElement).style.width]).toEqual(['res-phone stack gap24', '']);
    const cards = texts(host, '.card.warn');
    expect(cards[0]).toMatch(new RegExp(`^${title.replace(/[()]/g, '\\$&')}${how}`));
    expect(cards.slice(1).map((c) => c!.slice(0, alerts[0]?.length ?? 0))).toEqual([...alerts]);
    expect(lists(host)).toEqual([
      [
        '# Hardware',
        'Battery91% real health · 312 cycles | Automatic | Good',
        'Storage | Automatic | 90 GB free of 128 GB',
      ],
    ]);
    expect(text(host.querySelector('h1'))).toBe(headline);
    // No connectivity, advice or software card on a phone, though this Mac's updates are read.
    expect(host.textContent).not.toMatch(/Connectivity|Advice|Checking for OS/);
    expect(ui.bridge.count('software_updates')).toBe(1);
  });

  it('stores this Mac software reading in the phone report', async () => {
    const phone = phone_report('ios');
    save_report(report({ id: 'ZR-NEWER' }));
    save_report(phone);
    save_report(report({ id: 'ZR-NEWEST' }));
    ui.bridge.answer('software_updates', SOFTWARE);
    await show(phone);
    const stored = load_reports();
    expect(stored.map((r) => r.id)).toEqual(['ZR-NEWEST', phone.id, 'ZR-NEWER']);
    expect(stored[1]).toEqual({ ...phone, software: SOFTWARE });
  });
});

describe('ResultPage of an older report', () => {
  /** What early versions stored: no hardware sheet, checks, tests, deep details or benchmark. */
  const OLD = {
    id: 'ZR-LQ0OLD01',
    createdAt: '2024-02-10T09:00:00.000Z',
    purpose: 'quick',
    device: { platform: 'macos', model: 'MacBook Air (MacBookAir10,1)', battery: { health_pct: 88, cycles: 120, grade: 'good' } },
    score: 100,
    grade: 'A',
    deductions: [],
    sell: { done: ['backup', 'signout'], total: 3 },
  } as unknown as Report;

  it('shows what it has and hides the blocks it lacks', async () => {
    ui.bridge.hold('software_updates');
    localStorage.setItem(REPORTS_KEY, JSON.stringify([OLD]));
    const host = await show(OLD);
    expect(texts(host, 'h1 ~ .cap')[0]).toBe('MacBook Air (MacBookAir10,1) · Quick check · 02/10/2024, 09:00 AM');
    expect(lists(host)[0]).toEqual([
      '# Hardware',
      'Battery88% real health · 120 cycles | Automatic | Good',
      '# Not checked (no points deducted)',
      "Storage | Automatic | Couldn't read",
      "System errors | Automatic | Couldn't read the error log",
      '# Ready to sell',
      '2/3 steps done',
    ]);
    expect(texts(host, '.grp')).not.toContain('Performance (not scored)');
    expect(texts(host, '.grp')).not.toContain('Connectivity');
    // Advice still comes from the device record; a Mac without deep details counts as Intel.
    expect(texts(host, '.grp')).toContain('Advice & tools (not scored)');
    expect(text(host.querySelector('.card.soft'))).toBe('Checking for OS and software updates…');
    expect(text(host.querySelector('.grow.gap16 > .cap:last-child'))).toBe('Saved to Reports on this device. ZR-LQ0OLD01');
  });

  // Made on this build's Linux host: the Mac's tools could not name the machine or read its serial.
  it('names a report made on Linux by the computer it is, and offers no lookup by a serial it lacks', async () => {
    const host = await show(
      mac_report({ device: { ...mac_report().device, model: 'Mac', serial_masked: null, os_name: 'Linux' }, deep: deep({ model_name: null }) }),
    );
    expect(texts(host, 'h1 ~ .cap')[0]).toBe('Computer · Buying used · 06/01/2025, 12:00 PM');
    expect(host.textContent).not.toContain('Check warranty');
    expect(host.textContent).not.toContain('with the serial number');
  });

  it('marks a finished selling checklist as done', async () => {
    const host = await show({ ...OLD, sell: { done: ['a', 'b', 'c'], total: 3 } });
    const line = [...host.querySelectorAll('.it')].find((e) => e.textContent === '3/3 steps done')!;
    expect(line.querySelector('svg')!.style.color).toBe('var(--accent)');
  });

  it('keeps its place in the list once its software record is read', async () => {
    localStorage.setItem(REPORTS_KEY, JSON.stringify([report({ id: 'ZR-NEWER' }), OLD]));
    ui.bridge.answer('software_updates', SOFTWARE);
    const host = await show(OLD);
    expect(load_reports()).toEqual([report({ id: 'ZR-NEWER' }), { ...OLD, software: SOFTWARE }]);
    expect(texts(host, '.list .it')).toContain('Operating system1 update pending');
  });

  it.each([
    ['fails', (b: FakeBridge) => b.fail('software_updates')],
    ['answers nothing usable', (b: FakeBridge) => b.answer('software_updates', null)],
  ])('keeps the list as it was when the reading %s', async (_, set_up) => {
    const stored = JSON.stringify([report({ id: 'ZR-NEWER' }), OLD]);
    localStorage.setItem(REPORTS_KEY, stored);
    set_up(ui.bridge);
    const host = await show(OLD);
    expect(localStorage.getItem(REPORTS_KEY)).toBe(stored);
    expect(text(host.querySelector('.card.soft'))).toBe('Checking for OS and software updates…');
  });

  it('drops a reading that arrives after the page was left', async () => {
    localStorage.setItem(REPORTS_KEY, JSON.stringify([OLD]));
    ui.bridge.hold('software_updates');
    await show(OLD);
    ui.unmount();
    ui.bridge.settle('software_updates', SOFTWARE);
    await settle();
    expect(load_reports()).toEqual([OLD]);
  });
});

describe('ResultPage and the stored record', () => {
  const LINK = { id: 'k3J9', url: 'https://pralix.app/r/k3J9', expiresAt: '2099-01-01T00:00:00.000Z' };
  const caption = (host: HTMLElement) => text(host.querySelector('.grow.gap16 > .cap:last-child'));
  const { software: _, ...unread } = mac_report();

  it('shows the stored record over the copy it was opened with, and adds the reading to it', async () => {
    // The copy was taken before the report was shared; the reading lands after the sharing.
    save_report({ ...unread, share: LINK });
    ui.bridge.hold('software_updates');
    const host = await show(unread);
    expect((host.querySelector('aside input') as HTMLInputElement).value).toBe(LINK.url);
    ui.bridge.settle('software_updates', SOFTWARE);
    await settle();
    expect(load_reports()).toEqual([{ ...unread, share: LINK, software: SOFTWARE }]);
    expect((host.querySelector('aside input') as HTMLInputElement).value).toBe(LINK.url);
  });

  it.each([
    ['stored', true, 0, 'Saved to Reports on this device. Serial C02X••••ABC. ZR-MJ5G6VI8'],
    [
      'stored in place of older ones',
      true,
      2,
      'Saved to Reports on this device. 2 older reports were removed to make room. Serial C02X••••ABC. ZR-MJ5G6VI8',
    ],
    ['not stored', false, 0, 'Not saved: storage on this device is full or unavailable. Serial C02X••••ABC. ZR-MJ5G6VI8'],
  ])('says the report is %s', async (_, stored, dropped, want) => {
    if (stored) save_report(mac_report());
    const shown = ui.show(<ResultPage report={mac_report()} dropped={dropped} {...handlers} />);
    await settle();
    expect(caption(shown.host)).toBe(want);
  });

  it('says so when a later save cannot be stored', async () => {
    save_report(unread);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    });
    ui.bridge.answer('software_updates', SOFTWARE);
    const host = await show(unread);
    expect(caption(host)).toBe('Not saved: storage on this device is full or unavailable. Serial C02X••••ABC. ZR-MJ5G6VI8');
    // The reading is still shown.
    expect(texts(host, '.list .it')).toContain('Operating system1 update pending');
  });
});
