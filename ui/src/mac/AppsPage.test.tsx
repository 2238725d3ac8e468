import { useState } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { DeviceInfo, InstalledApp } from '../frame/records';
import { page_tests } from '../testing/page_tests';
import { button, click, from_outside, settle } from '../testing/render';
import { AppsPage } from './AppsPage';
import { device, installed_app, linux_host } from '../testing/mac_fixtures';

const ui = page_tests();

const NOW_MS = Date.parse('2025-06-15T12:00:00Z');
const DAY = 86_400;
const now_s = NOW_MS / 1000;

beforeEach(() => {
  vi.useFakeTimers({ now: NOW_MS, toFake: ['Date'] });
});

const MB = 1e6;
const listed: InstalledApp[] = [
  installed_app({ id: '/Applications/Safari.app', name: 'Safari', bytes: 20 * MB, last_used: now_s - 200 * DAY, system: true }),
  installed_app({ id: '/Applications/Xcode.app', name: 'Xcode', version: '15.4', bytes: 12_000 * MB, last_used: now_s - 2 * DAY, store: true }),
  installed_app({ id: '/Applications/Old.app', name: 'Old', version: null, bytes: 300 * MB, last_used: now_s - 120 * DAY }),
  installed_app({ id: '/Users/a/Applications/Tool.app', name: 'Tool', bytes: null, last_used: null }),
];

/** The page with the list kept above it, as the root keeps it. */
function Kept({ first, host }: { first: InstalledApp[] | null; host: DeviceInfo }) {
  const [apps, setApps] = useState(first);
  return <AppsPage apps={apps} setApps={setApps} mac device={host} />;
}

function show(first: InstalledApp[] | null = listed, host = device()): HTMLElement {
  return ui.show(<Kept first={first} host={host} />).host;
}

const eyebrow = (host: HTMLElement) => host.querySelector('.eyebrow')!.textContent;
const lines = (host: HTMLElement) =>
  [...host.querySelectorAll('.list > .it')].map((it) =>
    [...it.querySelectorAll('.nm, .sub, strong')].map((e) => e.textContent).join(' | ') || it.textContent,
  );
const pane = (host: HTMLElement) => host.querySelector<HTMLElement>('.card')!;
const choose_sort = (host: HTMLElement, value: string) => {
  const select = host.querySelector('select')!;
  from_outside(() => {
    select.value = value;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  });
};

describe('applications page', () => {
  it('sums all and the unused applications, and lists them largest first', () => {
    const host = show();
    expect(eyebrow(host)).toBe('4 apps · 12.3 GB · 2 apps not opened in 90+ days, using 300 MB');
    expect(lines(host)).toEqual([
      'Xcode | Last opened 2 days ago | 12 GB',
      'Old | Last opened 4 months ago | 300 MB',
      "Safari | System app · can't remove | 20 MB",
      'Tool | Never opened | –',
    ]);
    expect(host.querySelector('.nm.muted')!.textContent).toBe('Safari');
  });

  it('filters the unused ones and sorts by last use or name', () => {
    const host = show();
    click(button(host, 'Unused (2)'));
    expect(lines(host).map((l) => l.split(' | ')[0])).toEqual(['Old', 'Tool']);
    choose_sort(host, 'used');
    expect(lines(host).map((l) => l.split(' | ')[0])).toEqual(['Tool', 'Old']);
    click(button(host, 'All'));
    expect(lines(host).map((l) => l.split(' | ')[0])).toEqual(['Tool', 'Safari', 'Old', 'Xcode']);
    choose_sort(host, 'name');
    expect(lines(host).map((l) => l.split(' | ')[0])).toEqual(['Old', 'Safari', 'Tool', 'Xcode']);
  });

  it('shows "No apps." when no application is unused', () => {
    const host = show(listed.slice(0, 2));
    click(button(host, 'Unused (0)'));
    expect(lines(host)).toEqual(['No apps.']);
  });

  it('shows the picked application in the pane, with the way to remove it', async () => {
    ui.bridge.answer('open_system', false);
    const host = show();
    expect(pane(host).textContent).toBe(
      "Select an appSee size and when it was last opened. Pralix only looks, it doesn't uninstall apps.",
    );
    click(host.querySelectorAll('.list > .it')[0]!);
    expect(pane(host).textContent).toBe(
      'Xcodev15.4 · App StoreSize12 GBLast opened2 days ago' +
        'To remove it, open the Applications folder and drag the app to the Trash.Open Applications folder',
    );
    click(button(host, 'Open Applications folder'));
    await settle();
    expect(ui.bridge.calls).toEqual([{ command: 'open_system', args: { target: 'apps' } }]);
    click(host.querySelectorAll('.list > .it')[2]!);
    expect(pane(host).textContent).toBe("Safariv1.0Size20 MBLast opened6 months agoSystem app · can't remove");
    expect(host.querySelector('.list > .it[aria-pressed=true] .nm')!.textContent).toBe('Safari');
  });

  it('offers no Applications folder on Linux, which has none', () => {
    const host = show(listed, linux_host());
    click(host.querySelectorAll('.list > .it')[0]!);
    expect(pane(host).textContent).toBe('Xcodev15.4 · App StoreSize12 GBLast opened2 days ago');
    expect(host.textContent).not.toContain('Open Applications folder');
  });

  it('empties list and pane while it reads the list again, and falls back when the pick is gone', async () => {
    ui.bridge.hold('list_apps');
    const host = show();
    click(host.querySelectorAll('.list > .it')[0]!);
    click(button(host, 'Refresh'));
    expect([eyebrow(host), lines(host), pane(host).textContent!.startsWith('Select an app')]).toEqual([
      'Reading installed apps…',
      ['Reading installed apps…'],
      true,
    ]);
    ui.bridge.settle('list_apps', listed.slice(1));
    await settle();
    expect(pane(host).textContent!.startsWith('Xcode')).toBe(true);
    click(button(host, 'Refresh'));
    ui.bridge.settle('list_apps', listed.slice(2));
    await settle();
    expect(pane(host).textContent!.startsWith('Select an app')).toBe(true);
  });

  it.each([
    ['a failed call', true, 'list_apps failed'],
    ['an answer that is no list', false, { apps: [] }],
  ])('leaves an empty list after %s', async (_, failed, answer) => {
    ui.bridge.hold('list_apps');
    const host = show();
    click(button(host, 'Refresh'));
    ui.bridge.settle('list_apps', answer, failed);
    await settle();
    expect([eyebrow(host), lines(host)]).toEqual(['0 apps · 0 KB · 0 apps not opened in 90+ days, using 0 KB', ['No apps.']]);
  });

  it('keeps only the answer of the newest refresh', async () => {
    ui.bridge.hold('list_apps');
    const host = show();
    click(button(host, 'Refresh'));
    click(button(host, 'Refresh'));
    ui.bridge.settle('list_apps', listed);
    ui.bridge.settle('list_apps', listed.slice(3));
    await settle();
    expect(lines(host)).toEqual(['Tool | Never opened | –']);
  });

  it('lists records with missing fields', () => {
    const broken = [null, { id: 'x' }, installed_app({ id: 'y', name: 'Y', bytes: 5 * MB })] as unknown as InstalledApp[];
    const host = show(broken);
    expect(lines(host)).toEqual(['Y | Never opened | 5 MB', ' | Never opened | –']);
    expect(eyebrow(host)).toBe('2 apps · 5 MB · 2 apps not opened in 90+ days, using 5 MB');
  });
});
