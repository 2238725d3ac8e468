import { afterEach, describe, expect, it } from 'vitest';
import { set_language, translate } from '../i18n/translate';
import {
  folded_tab_labels,
  group_of_page,
  nav_groups,
  PAGE_IDS,
  page_title,
  routed_page,
  settings_entry,
} from './nav_groups';

afterEach(() => set_language('vi'));

// Page id, the group that holds it, its English title.
const PAGES: [string, string | undefined, string][] = [
  ['overview', 'overview', 'Overview'],
  ['battery', 'overview', 'Overview'],
  ['deep', 'deep', 'Device check'],
  ['tests', 'deep', 'Device check'],
  ['specs', 'specs', 'Detailed specs'],
  ['security', 'security', 'Locks & security'],
  ['lock', 'security', 'Locks & security'],
  ['storage', 'storage', 'Storage & USB'],
  ['large', 'storage', 'Storage & USB'],
  ['apps', 'storage', 'Storage & USB'],
  ['usb', 'storage', 'Storage & USB'],
  ['crashes', 'crashes', 'Stability & performance'],
  ['startup', 'crashes', 'Stability & performance'],
  ['thermal', 'crashes', 'Stability & performance'],
  ['iosdev', 'iosdev', 'Check phones & iPads'],
  ['vrdev', 'vrdev', 'VR headsets (Meta Quest)'],
  ['stock', 'stock', 'Inventory'],
  ['remote', 'remote', 'Remote check'],
  ['reports', 'reports', 'Report & share'],
  ['history', 'reports', 'Report & share'],
  ['assistant', 'assistant', 'AI assistant'],
  ['settings', undefined, 'Settings'],
  ['monitor', undefined, 'Settings'],
];

describe('navigation groups', () => {
  it.each(PAGES)('%s lies in group %s and is titled %j', (page, group, title) => {
    set_language('en');
    expect(group_of_page(page)?.id).toBe(group);
    expect(page_title(page)).toBe(title);
  });

  it('send every id outside the groups to the settings page', () => {
    expect(['monitor', 'test', '', 'toString'].map(routed_page)).toEqual(Array(4).fill('settings'));
    expect(['lock', 'battery'].map(routed_page)).toEqual(['lock', 'battery']);
  });

  it('route every page id but the settings page from exactly one group', () => {
    const tabs = nav_groups.flatMap((s) => s.items.flatMap((item) => item.tabs));
    expect([...tabs, 'settings'].sort()).toEqual([...PAGE_IDS].sort());
  });

  it('name each group after its first tab, with labels in both languages', () => {
    for (const item of [...nav_groups.flatMap((s) => s.items), settings_entry]) {
      expect(item.tabs[0]).toBe(item.id);
      for (const lang of ['vi', 'en'] as const) {
        set_language(lang);
        expect(translate(item.label)).not.toBe(item.label);
      }
    }
    for (const key of Object.values(folded_tab_labels)) expect(translate(key)).not.toBe(key);
  });
});
