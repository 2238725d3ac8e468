import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { set_language } from '../../frame/i18n/translate';
import type { DeviceInfo } from '../../frame/records';
import type { Purpose } from '../../shared/history';
import { button, click, from_outside, mount, type Mounted } from '../../testing/render';
import { draft, report } from '../../testing/report_fixtures';
import type { Report } from '../../shared/report';
import { REPORTS_KEY } from '../../shared/report_store';
import { DeviceCheckPage } from './DeviceCheckPage';

let shown: Mounted | undefined;
let started: Purpose[];
let opened: Report[];

function show(device: DeviceInfo | null): HTMLElement {
  shown = mount(<DeviceCheckPage device={device} start={(p) => started.push(p)} open={(r) => opened.push(r)} />);
  return shown.host;
}

const tile = (host: HTMLElement) => host.querySelector<HTMLElement>('[role=button]');

beforeEach(() => {
  set_language('en');
  started = [];
  opened = [];
});

afterEach(() => {
  shown?.unmount();
  shown = undefined;
  localStorage.clear();
  set_language('vi');
  vi.useRealTimers();
});

describe('device check page', () => {
  it('says what the check does and how long it takes, and starts one for my device', () => {
    const host = show(draft().device);
    expect([host.querySelector('.eyebrow')?.textContent, host.querySelector('h1')?.textContent]).toEqual([
      'About 6 min · automatic + benchmarks + hands-on tests',
      'Device check',
    ]);
    expect([...host.querySelectorAll('.pp-list li')].map((li) => li.textContent)).toEqual([
      'Specs, battery, storage, device locks / MDM, system errors (90 days)',
      'Disk, CPU (≈15 s sustained load) and network speed',
      '6 hands-on tests: screen, keyboard, pointer, speakers, mic, camera',
      'At the end, choose: my device, buying used, or selling',
    ]);
    click(button(host, 'Start (~6 min)'));
    expect(started).toEqual(['deep']);
  });

  it.each([
    ['a Mac', 'Darwin', 'Pralix only reads this Mac. Nothing is deleted or installed.'],
    ['this build on Linux', 'Linux', 'Pralix only reads this computer. Nothing is deleted or installed.'],
  ])('names the machine it reads on %s', (_, os_name, words) => {
    expect(show({ ...draft().device, os_name }).querySelector('p.cap')!.textContent).toBe(words);
  });

  it('cannot start before the device is read', () => {
    const host = show(null);
    expect(button(host, 'Start (~6 min)').disabled).toBe(true);
  });
});

describe('last report tile', () => {
  it('is absent without a readable stored report', () => {
    expect(tile(show(draft().device))).toBeNull();
    shown!.unmount();
    localStorage.setItem(REPORTS_KEY, '[{"id":"ZR-1"}]');
    expect(tile(show(draft().device))).toBeNull();
  });

  it('leaves out the age of a report whose time is no date', () => {
    localStorage.setItem(REPORTS_KEY, JSON.stringify([report({ createdAt: 'yesterday', purpose: 'sell' })]));
    expect(tile(show(draft().device))!.querySelector('.cap')!.textContent).toBe('Ready to sell');
  });

  it('shows the newest report and opens it by click or Enter', () => {
    vi.useFakeTimers({ now: Date.parse('2025-06-04T12:00:00.000Z') });
    const newest = report({ score: 81, grade: 'B', purpose: 'buy', createdAt: '2025-06-01T12:00:00.000Z' });
    localStorage.setItem(REPORTS_KEY, JSON.stringify([newest, report({ id: 'ZR-0' })]));
    const host = show(draft().device);
    const card = tile(host)!;
    expect([card.querySelector('.grow')?.textContent, card.querySelector('span')?.textContent]).toEqual([
      'Last time: 81 pointsBuying used · 3 days ago',
      'B',
    ]);
    expect(card.querySelector('circle:last-child')!.getAttribute('stroke')).toBe('var(--gB)');
    click(card);
    from_outside(() => card.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    expect(opened.map((r) => r.id)).toEqual([newest.id, newest.id]);
  });

  it('draws a score that rests on unread readings in the neutral tone', () => {
    localStorage.setItem(REPORTS_KEY, JSON.stringify([report({ crashes: null })]));
    const card = tile(show(draft().device))!;
    expect(card.querySelector('circle:last-child')!.getAttribute('stroke')).toBe('var(--muted)');
  });
});
