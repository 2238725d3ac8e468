import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import type { DeviceInfo } from '../frame/records';
import { button, click, mount, settle, type Mounted } from '../testing/render';
import { battery, report } from '../testing/report_fixtures';
import { HistoryPage } from './HistoryPage';
import type { Report } from '../shared/report';
import { load_reports, REPORTS_KEY } from '../shared/report_store';
import { ReportsPage } from './ReportsPage';

let shown: Mounted | undefined;

beforeEach(() => {
  set_language('en');
  localStorage.clear();
});

afterEach(() => {
  shown?.unmount();
  shown = undefined;
  set_language('vi');
});

const store = (reports: unknown[]) => localStorage.setItem(REPORTS_KEY, JSON.stringify(reports));
const texts = (host: ParentNode, selector: string) => [...host.querySelectorAll(selector)].map((e) => e.textContent);

const DAY = 86_400_000;
/** A check `days` after the first, with the battery health given (or none). */
function check_at(days: number, health: number | null, over: Partial<Report> = {}): Report {
  const base = report();
  return report({
    id: `ZR-${days}`,
    createdAt: new Date(Date.UTC(2025, 0, 1, 9) + days * DAY).toISOString(),
    device: { ...base.device, battery: health === null ? null : battery({ health_pct: health, cycles: 300 + days }) },
    ...over,
  });
}

describe('ReportsPage', () => {
  async function show(onOpen = vi.fn()) {
    shown = mount(<ReportsPage onOpen={onOpen} />);
    await settle();
    return shown.host;
  }

  it('lists the stored reports, last saved first', async () => {
    const old = { id: 'ZR-OLD', createdAt: '2024-02-10T09:00:00.000Z', purpose: 'quick', score: 64, grade: 'C', deductions: [] };
    const sold = report({
      purpose: 'sell',
      score: 73,
      grade: 'C',
      deductions: [{ key: 'iss.batWorn', points: 12 }, { key: 'iss.crashSome', vars: { n: '3' }, points: 8 }],
    });
    store([sold, old]);
    const host = await show();
    expect(texts(host, '.pghead')).toEqual(['2 reports saved on this deviceReports']);
    expect(texts(host, '.list .it .grade')).toEqual(['C', 'C']);
    expect([...host.querySelectorAll('.list .it .grade')].map((e) => e.className)).toEqual(['grade C', 'grade na']);
    expect(texts(host, '.list .it .grow')).toEqual([
      'Ready to sell · 06/01/2025, 12:00 PM73/100 · Needs a closer look: battery is worn · MacBook Pro (MacBookPro16,1)',
      // An early report without a device record or readings still lists what it has, and its
      // grade is not drawn as good news about readings it never held.
      "Quick check · 02/10/2024, 09:00 AM64/100 · Couldn't be read: Activation Lock, MDM / DEP, SIP, Storage, System errors. No problems found in the rest.",
    ]);
  });

  it("names a report made on Linux by the computer it is, not by the Mac tools' stand-in name", async () => {
    store([report({ device: { ...report().device, model: 'Mac', os_name: 'Linux' } })]);
    expect(texts(await show(), '.list .it .sub')[0]).toMatch(/ · Computer$/);
  });

  it('opens a report as it is stored', async () => {
    const stored = { ...report(), extra: 'kept' };
    store([stored]);
    const onOpen = vi.fn();
    const host = await show(onOpen);
    click(button(host, 'View'));
    expect(onOpen).toHaveBeenCalledWith(stored);
  });

  it('deletes a report only once asked and confirmed', async () => {
    store([report({ id: 'ZR-A' }), report({ id: 'ZR-B' })]);
    const host = await show();
    const trash = () => button(host.querySelectorAll('.list .it')[1]!, 'Delete report');
    click(trash());
    expect(texts(host, '.list .it .cap')).toEqual(['Delete this report?']);
    click(button(host, 'Cancel'));
    expect(load_reports().map((r) => r.id)).toEqual(['ZR-A', 'ZR-B']);
    click(trash());
    click(button(host, 'Delete'));
    expect(load_reports().map((r) => r.id)).toEqual(['ZR-A']);
    expect(texts(host, '.pghead')).toEqual(['1 report saved on this deviceReports']);
    click(button(host, 'Delete report'));
    click(button(host, 'Delete'));
    expect([host.querySelector('.list'), texts(host, '.card.soft')]).toEqual([
      null,
      ['No reports yet. After you check a device, results are saved here.'],
    ]);
  });

  it('says when a deletion could not be written, and keeps showing the stored list', async () => {
    store([report({ id: 'ZR-A' }), 7, report({ id: 'ZR-B' })]);
    const host = await show();
    const full = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    click(button(host.querySelectorAll('.list .it')[1]!, 'Delete report'));
    click(button(host, 'Delete'));
    full.mockRestore();
    expect([texts(host, '.card.warn'), load_reports().map((r) => r.id)]).toEqual([
      ['Not deleted: storage on this computer is full or unavailable.'],
      ['ZR-A', 'ZR-B'],
    ]);
    expect(host.querySelectorAll('.list .it')).toHaveLength(2);
  });

  it.each([
    ['nothing stored', null],
    ['storage that is no list', '{"id":"ZR-1"}'],
    ['storage that is no JSON', '[{"id":'],
  ])('shows the empty notice for %s', async (_, raw) => {
    if (raw !== null) localStorage.setItem(REPORTS_KEY, raw);
    const host = await show();
    expect([texts(host, '.pghead'), texts(host, '.card.soft'), host.querySelectorAll('button').length]).toEqual([
      ['Reports'],
      ['No reports yet. After you check a device, results are saved here.'],
      0,
    ]);
  });
});

describe('HistoryPage', () => {
  const MAC = report().device;

  async function show(device: DeviceInfo | null = MAC) {
    shown = mount(<HistoryPage device={device} />);
    await settle();
    return shown.host;
  }

  /** Each card: its caption and figure, and its texts below the chart. */
  const cards = (host: HTMLElement) =>
    [...host.querySelectorAll('.card:not(.soft)')].map((card) =>
      [...card.children].filter((e) => e.tagName !== 'svg').map((e) => e.textContent),
    );
  // The points each chart draws; a filled line goes on with three points out of sight.
  const polyline_points = (host: HTMLElement) =>
    [...host.querySelectorAll('polyline')].map(
      (p) => p.getAttribute('points')!.split(' ').length - (p.getAttribute('fill') === 'none' ? 0 : 3),
    );

  it('charts the last 30 saved checks, oldest first, with the forecast and the latest check', async () => {
    // Saved last first: the newest check is at the front of the list.
    const checks = Array.from({ length: 45 }, (_, i) => check_at(44 - i, 95 - (44 - i) * 0.1, { score: 50 + (44 - i) }));
    checks[3] = check_at(41, null, { score: 90 });
    store(checks);
    const host = await show();
    expect(texts(host, '.pghead')).toEqual(['30 checks · stored on this deviceHistory']);
    expect(host.querySelector('.card.soft')).toBeNull();
    expect(cards(host)).toEqual([
      ['Battery health91%', '01/16/2025, 09:00 AM → 02/14/2025, 09:00 AM'],
      ['Score94/100', 'Score of each check, out of 100.'],
      ['Battery forecast', 'At the current rate, the battery reaches 80% in about 4 months.'],
      ['Latest check', 'Date02/14/2025, 09:00 AM', 'Battery91% · 344 cycles', 'ScoreA · 94/100'],
    ]);
    // 29 checks read a battery; all 30 have a score.
    expect(polyline_points(host)).toEqual([29, 30]);
  });

  it('follows the battery of the machine of the newest battery check only', async () => {
    const iphone = { ...MAC, platform: 'ios' as const, model: 'iPhone 13', serial_masked: 'F2LX••••0D6' };
    const phone = (days: number, health: number, score: number) =>
      check_at(days, health, { device: { ...iphone, battery: battery({ health_pct: health }) }, score });
    // This Mac twice, between them another Mac of the same model and a phone, and the phone first;
    // scores that differ, so that the score line has a point for each check.
    const other_mac = check_at(35, 70, { device: { ...MAC, serial_masked: 'C02Q••••AAA', battery: battery({ health_pct: 70 }) }, score: 80 });
    store([check_at(60, 88), phone(50, 84, 90), other_mac, check_at(20, 90, { score: 85 }), phone(0, 95, 70)]);
    const host = await show();
    expect(cards(host)).toEqual([
      ['Battery health88%', '01/21/2025, 09:00 AM → 03/02/2025, 09:00 AM'],
      ['Score100/100', 'Score of each check, out of 100.'],
      ['Battery forecast', 'At the current rate, the battery reaches 80% in about 5 months.'],
      ['Latest check', 'Date03/02/2025, 09:00 AM', 'Battery88% · 360 cycles', 'ScoreA · 100/100'],
    ]);
    // Two battery points of this Mac; the score follows all five checks.
    expect(polyline_points(host)).toEqual([2, 5]);
  });

  it('with one check asks for more', async () => {
    store([check_at(0, 91.4)]);
    const host = await show();
    expect(texts(host, '.card.soft')).toEqual(['Check monthly to see how the battery declines.']);
    expect(cards(host)[2]).toEqual(['Battery forecast', 'Needs at least 2 checks with a battery.']);
    expect(cards(host)[3]).toEqual(['Latest check', 'Date01/01/2025, 09:00 AM', 'Battery91% · 300 cycles', 'ScoreA · 100/100']);
    // One value draws no line.
    expect(polyline_points(host)).toEqual([]);
  });

  it('leaves an unreadable time out of the forecast', async () => {
    store([check_at(30, 85), { ...check_at(20, 87), createdAt: 'yesterday' }, check_at(0, 90)]);
    const host = await show();
    expect(cards(host)[2]).toEqual(['Battery forecast', 'At the current rate, the battery reaches 80% in about 1 month.']);
  });

  it.each([
    ['once the device is read', MAC, ['Latest check', 'No reports yet']],
    ['before the device is read', null, ['Latest check']],
  ])('without reports says so %s', async (_, device, latest) => {
    const host = await show(device);
    expect(texts(host, '.pghead')).toEqual(['0 checks · stored on this deviceHistory']);
    expect(cards(host)).toEqual([
      ['Battery health–', ''],
      ['Score–', 'Score of each check, out of 100.'],
      ['Battery forecast', 'Needs at least 2 checks with a battery.'],
      latest,
    ]);
  });
});
