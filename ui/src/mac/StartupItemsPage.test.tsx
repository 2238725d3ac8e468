import { describe, expect, it } from 'vitest';
import type { StartupItem } from '../frame/records';
import { page_tests } from '../testing/page_tests';
import { button, click, settle } from '../testing/render';
import { StartupItemsPage } from './StartupItemsPage';
import { device, linux_host } from '../testing/mac_fixtures';

const ui = page_tests();

function show(startup: StartupItem[] | null, host = device()): HTMLElement {
  return ui.show(<StartupItemsPage startup={startup} device={host} />).host;
}

const item = (name: string, location: StartupItem['location']): StartupItem => ({ name, location });

/** Each group card as its heading line and item names. */
const groups = (host: HTMLElement) =>
  [...host.querySelectorAll('.card.stack')].map((card) => [
    card.firstElementChild!.textContent,
    ...[...card.querySelectorAll(':scope > .row:not(:first-child)')].map((r) => r.textContent),
  ]);

describe('start-up items page', () => {
  it('groups the items by launch folder in a fixed order, in the order listed', () => {
    const host = show([
      item('com.example.agent', 'all'),
      item('com.example.agent', 'user'),
      item('com.vendor.helper', 'system'),
      item('com.example.zeta', 'user'),
    ]);
    expect(host.querySelector('.eyebrow')!.textContent).toBe('4 items at startup · turn off in settings, nothing deleted');
    expect(groups(host)).toEqual([
      ['Yours (background agents) · 2Turn off in Login Items', 'com.example.agent', 'com.example.zeta'],
      ['All users (LaunchAgents) · 1Needs admin rights · view only', 'com.example.agent'],
      ['System services (LaunchDaemons) · 1Needs admin rights · view only', 'com.vendor.helper'],
    ]);
  });

  it('leaves out empty groups and items of no known folder', () => {
    const host = show([item('com.vendor.helper', 'system'), { name: 'stray' } as StartupItem, null as unknown as StartupItem]);
    expect(groups(host)).toEqual([['System services (LaunchDaemons) · 1Needs admin rights · view only', 'com.vendor.helper']]);
  });

  it.each([
    ['while loading', null, 'Reading device info…', false],
    ['after a failed or empty reading', [], '0 items at startup · turn off in settings, nothing deleted', true],
  ])('%s', (_, startup, eyebrow, none) => {
    const host = show(startup);
    expect(host.querySelector('.eyebrow')!.textContent).toBe(eyebrow);
    expect(groups(host)).toEqual([]);
    expect(host.textContent!.includes('No startup items found.')).toBe(none);
    expect(host.textContent).toContain('Turn off in System Settings › General › Login Items.');
  });

  it('opens the login items settings', async () => {
    ui.bridge.answer('open_system', true);
    click(button(show([]), 'Open startup settings'));
    await settle();
    expect(ui.bridge.calls).toEqual([{ command: 'open_system', args: { target: 'startup' } }]);
  });

  it('offers no settings pane on Linux, which has none, and points to none', () => {
    const host = show([item('com.example.agent', 'user'), item('com.vendor.helper', 'system')], linux_host());
    expect(host.querySelectorAll('button')).toHaveLength(0);
    expect(host.querySelector('.eyebrow')!.textContent).toBe('2 items at startup · read only, nothing deleted');
    expect(groups(host)).toEqual([
      ['Yours (background agents) · 1', 'com.example.agent'],
      ['System services (LaunchDaemons) · 1Needs admin rights · view only', 'com.vendor.helper'],
    ]);
    expect(host.textContent).not.toContain('Settings');
  });
});
