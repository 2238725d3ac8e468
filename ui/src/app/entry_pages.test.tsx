import { beforeEach, expect, it } from 'vitest';
import type { PageId } from '../frame/nav/nav_groups';
import { page_tests } from '../testing/page_tests';
import type { ViewContext } from '../shared/view_context';
import { fetch_entry_pages, main_content, type RootHandlers } from './routes';

// Apart from the other page tests, which fetch every page first: here only the scripts this file
// asks for are there.
const ui = page_tests();
const view = { device: null, deep: null, details: null, checks: null, last: null, crashes: null, failed: new Set() };
const handlers = { settings: { lang: 'en', theme: 'system' }, settingsStored: true, onSettings: () => {}, onFinish: () => {}, go: () => {} };

/** The headings the page shows as soon as it is drawn, before any script could arrive. */
function headings_at_once(page: PageId): string[] {
  ui.unmount();
  const { host } = ui.show(<main>{main_content({ page }, view as unknown as ViewContext, handlers as RootHandlers)}</main>);
  return [...host.querySelectorAll('h1, h2')].map((h) => h.textContent ?? '');
}

beforeEach(() => {
  // jsdom does not scroll; a group page scrolls to its focused part.
  Element.prototype.scrollIntoView = () => {};
});

it('fetches the scripts of every tab of the entry group, and of no other page', async () => {
  await fetch_entry_pages('apps');
  expect(headings_at_once('storage')).toEqual(['Storage & apps', 'USB & external drives']);
  expect(headings_at_once('large')).toEqual(['Storage & apps', 'Large files', 'USB & external drives']);
  expect(headings_at_once('apps')).toEqual(['Storage & apps', 'Apps', 'USB & external drives']);
  expect(headings_at_once('specs')).toEqual([]);
});
