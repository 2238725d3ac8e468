import { describe, expect, it } from 'vitest';
import type { InstalledApp } from '../frame/records';
import { is_stale, sort_apps, type AppSort } from './apps_view';
import { installed_app } from '../testing/mac_fixtures';

const NOW = 1_750_000_000;
const DAY = 86_400;

const app = (over: Partial<InstalledApp> = {}) => installed_app({ last_used: NOW - DAY, ...over });

describe('is_stale', () => {
  it.each([
    ['opened yesterday', app(), true, false],
    ['opened exactly 90 days ago', app({ last_used: NOW - 90 * DAY }), true, false],
    ['opened 90 days and a second ago', app({ last_used: NOW - 90 * DAY - 1 }), true, true],
    ['never opened', app({ last_used: null }), true, true],
    ['a system app never opened', app({ last_used: null, system: true }), true, false],
    ['a system app opened years ago', app({ last_used: NOW - 900 * DAY, system: true }), true, false],
    ['never opened, on no Mac', app({ last_used: null }), false, false],
    ['a record without a last use', { ...app(), last_used: undefined } as unknown as InstalledApp, true, true],
  ])('%s: %s', (_, record, mac, want) => {
    expect(is_stale(record, mac, NOW)).toBe(want);
  });
});

describe('sort_apps', () => {
  const apps = [
    app({ id: '1', name: 'Zoom', bytes: 300, last_used: NOW - 10 * DAY }),
    app({ id: '2', name: 'arc', bytes: null, last_used: null }),
    app({ id: '3', name: 'Blender', bytes: 900, last_used: NOW - 400 * DAY }),
    app({ id: '4', name: 'Ábaco', bytes: 300, last_used: null }),
    app({ id: '5', name: 'Chess', bytes: 0, last_used: NOW }),
  ];

  it.each([
    // Ties keep the list's order: 1 before 4 at 300 bytes, 2 before 4 never opened.
    ['size', ['3', '1', '4', '2', '5']],
    ['used', ['2', '4', '3', '1', '5']],
    ['name', ['4', '2', '3', '5', '1']],
  ] as [AppSort, string[]][])('by %s', (key, want) => {
    expect(sort_apps(apps, key).map((a) => a.id)).toEqual(want);
    expect(apps.map((a) => a.id)).toEqual(['1', '2', '3', '4', '5']);
  });
});
