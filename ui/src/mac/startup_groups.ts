// The start-up items by the launch folder they come from.

import type { StartupItem } from '../frame/records';

export interface StartupGroup {
  location: StartupItem['location'];
  heading: string;
  note: string;
}

/** The groups in the order shown: the user's own agents first, which the user can turn off. */
export const STARTUP_GROUPS: readonly StartupGroup[] = [
  { location: 'user', heading: 'su.g.user', note: 'su.youCan' },
  { location: 'all', heading: 'su.g.all', note: 'su.adminOnly' },
  { location: 'system', heading: 'su.g.system', note: 'su.adminOnly' },
];

/** Each group with its items in the list's order; groups without items are left out. */
export function group_startup_items(items: readonly StartupItem[]): { group: StartupGroup; items: StartupItem[] }[] {
  return STARTUP_GROUPS.map((group) => ({
    group,
    items: items.filter((item) => item?.location === group.location),
  })).filter((g) => g.items.length > 0);
}
