import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import type { SoftwareUpdates } from '../frame/records';
import { SoftwareUpdatesCard } from './SoftwareUpdatesCard';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | undefined;
let host: HTMLElement | undefined;

function render(sw: SoftwareUpdates | null | undefined): HTMLElement {
  set_language('en');
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(<SoftwareUpdatesCard sw={sw} mac />));
  return host;
}

afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
  set_language('vi');
});

const rows = () => [...host!.querySelectorAll('.it')].map((row) => row.textContent);

const all_sources: SoftwareUpdates = {
  os_updates: ['macOS Sonoma 14.6-23G80', 'Safari17.6SonomaAuto-17.6'],
  apps: [
    { name: 'firefox', installed: '126.0.1', available: '127.0', source: 'brew' },
    { name: 'Xcode', installed: '15.3', available: '15.4', source: 'appstore' },
  ],
  cli_packages: 2,
  sources: ['softwareupdate', 'brew', 'appstore'],
};

describe('SoftwareUpdatesCard', () => {
  it.each([undefined, null])('says it is checking while there is no record (%s)', (sw) => {
    const card = render(sw).querySelector('.card.soft')!;
    expect(card.textContent).toBe('Checking for OS and software updates…');
    expect(card.querySelector('svg')!.getAttribute('width')).toBe('16');
    expect(host!.querySelector('.list')).toBeNull();
  });

  it.each([
    {
      what: 'pending updates from every source',
      sw: all_sources,
      rows: [
        'Operating system2 updates pending',
        'Software with newer versions2 command-line packages (Homebrew) have updates2 apps',
        'Update in Software Update, App Store or Homebrew. Pralix installs nothing. ' +
          'Source: softwareupdate, brew, appstore',
      ],
    },
    {
      what: 'a system tool that answered without a list, and no application source',
      sw: { os_updates: [], apps: [], cli_packages: 0, sources: ['softwareupdate'] },
      rows: [
        'Operating systemUp to date',
        "Software with newer versionsCouldn't read",
        'Update in Software Update, App Store or Homebrew. Pralix installs nothing. ' +
          'Source: softwareupdate',
      ],
    },
    {
      what: 'the App Store alone answering without a list',
      sw: { os_updates: [], apps: [], cli_packages: 0, sources: ['appstore'] },
      rows: [
        "Operating systemCouldn't read (needs internet)",
        'Software with newer versionsNo software needs updating',
        'Update in Software Update, App Store or Homebrew. Pralix installs nothing. Source: appstore',
      ],
    },
    {
      what: 'command-line packages to update and no application, without saying nothing needs it',
      sw: { os_updates: [], apps: [], cli_packages: 3, sources: ['softwareupdate', 'brew'] },
      rows: [
        'Operating systemUp to date',
        'Software with newer versions3 command-line packages (Homebrew) have updates',
        'Update in Software Update, App Store or Homebrew. Pralix installs nothing. ' +
          'Source: softwareupdate, brew',
      ],
    },
    {
      what: 'no source answering',
      sw: { os_updates: [], apps: [], cli_packages: 0, sources: [] },
      rows: [
        "Operating systemCouldn't read (needs internet)",
        "Software with newer versionsCouldn't read",
        'Update in Software Update, App Store or Homebrew. Pralix installs nothing.',
      ],
    },
  ])('shows $what', ({ sw, rows: want }) => {
    render(sw);
    expect(host!.querySelector('.grp')!.textContent).toBe('More info (not scored)');
    expect(rows()).toEqual(want);
  });

  it('opens and closes the list of applications', () => {
    render(all_sources);
    const button = host!.querySelector('button')!;
    const chevron = () => button.querySelector('.chev')!.className;
    expect(button.getAttribute('aria-expanded')).toBe('false');
    expect(chevron()).toBe('chev');

    act(() => button.click());
    expect(button.getAttribute('aria-expanded')).toBe('true');
    expect(chevron()).toBe('chev on');
    const apps = [...host!.querySelectorAll<HTMLElement>('.it')].slice(2, 4);
    expect(apps.map((row) => row.textContent)).toEqual([
      'firefox126.0.1 → 127.0',
      'Xcode15.3 → 15.4',
    ]);
    expect(apps.map((row) => row.style.paddingLeft)).toEqual(['40px', '40px']);

    act(() => button.click());
    expect(button.getAttribute('aria-expanded')).toBe('false');
    expect(rows()).toHaveLength(3);
  });
});
