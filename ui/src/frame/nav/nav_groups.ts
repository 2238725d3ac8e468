// The sidebar's groups of pages, the page ids they route, and the title of every page.

import type { TextKey } from '../i18n/en';
import { translate } from '../i18n/translate';
import type { IconName } from '../widgets/icon_paths';

/** Every page a sidebar entry leads to, settings included. */
export const PAGE_IDS = [
  'overview', 'battery', 'deep', 'tests', 'specs', 'security', 'lock', 'storage', 'large', 'apps', 'usb', 'crashes',
  'startup', 'thermal', 'iosdev', 'vrdev', 'stock', 'remote', 'reports', 'history', 'assistant', 'settings',
] as const;
export type PageId = (typeof PAGE_IDS)[number];

export interface NavGroup {
  /** Equal to the id of its first tab. */
  id: PageId;
  /** Translation key of the sidebar label, also the title of every tab. */
  label: TextKey;
  icon: IconName;
  color: string;
  tabs: readonly PageId[];
}

export interface NavSection {
  items: readonly NavGroup[];
}

const group = (id: PageId, label: TextKey, icon: IconName, color: string, tabs: PageId[] = [id]): NavGroup => ({
  id,
  label,
  icon,
  color,
  tabs,
});

/** The sidebar sections of this (Mac) program, in order. */
export const nav_groups: readonly NavSection[] = [
  {
    items: [
      group('overview', 'nav.overview', 'laptop', 'var(--slate-600)', ['overview', 'battery']),
      group('deep', 'nav.deep', 'check', 'var(--orange-600)', ['deep', 'tests']),
      group('specs', 'det.title', 'cpu', 'var(--sky-700)'),
      group('security', 'nav.locksSec', 'shield', 'var(--indigo-600)', ['security', 'lock']),
    ],
  },
  {
    items: [
      group('storage', 'nav.storageUsb', 'disk', 'var(--teal-600)', ['storage', 'large', 'apps', 'usb']),
      group('crashes', 'nav.stability', 'activity', 'var(--rose-600)', ['crashes', 'startup', 'thermal']),
    ],
  },
  {
    items: [
      group('iosdev', 'nav.iosdev', 'phone', 'var(--teal-700)'),
      group('vrdev', 'nav.vrdev', 'vr', 'var(--purple-600)'),
      group('stock', 'nav.stock', 'apps', 'var(--amber-700)'),
      group('remote', 'nav.remote', 'share', 'var(--cyan-600)'),
    ],
  },
  {
    items: [
      group('reports', 'nav.reportShare', 'report', 'var(--blue-600)', ['reports', 'history']),
      group('assistant', 'nav.assistant', 'sparkle', 'var(--violet-600)'),
    ],
  },
];

/** The entry at the foot of the sidebar; it belongs to no group. */
export const settings_entry = group('settings', 'nav.settings', 'gear', 'var(--gray-500)');

/** Tabs that a group page shows folded, with the key of their fold title. */
export const folded_tab_labels: Readonly<Partial<Record<PageId, TextKey>>> = {
  large: 'nav.large',
  apps: 'nav.apps',
  startup: 'nav.startup',
};

/** The first group, in section and entry order, whose tabs hold the page. */
export function group_of_page(page: string, sections: readonly NavSection[] = nav_groups): NavGroup | undefined {
  for (const section of sections) {
    const found = section.items.find((item) => item.tabs.some((tab) => tab === page));
    if (found) return found;
  }
  return undefined;
}


/**
 * The page that an id shows: every tab of a group, and the settings page for any other id (the
 * monitor page has no way in on a Mac, and a stray id must not leave a raw key as the title).
 */
export function routed_page(page: string): PageId {
  return group_of_page(page)?.tabs.find((tab) => tab === page) ?? 'settings';
}

/** The label of the page's group, or the page's own title outside every group. */
export function page_title(page: string): string {
  const found = group_of_page(page);
  return translate(found ? found.label : 'nav.settings');
}
