// The fixture Mac as a shop that has used Pralix a while sees it: a USB drive plugged in, two
// stored reports (the newest shared), an inventory, remote-check requests and battery runs; and a
// walk over every page of the sidebar and both reports' results.
import assert from 'node:assert/strict';

import { canned, REPORTS_KEY, reports } from './fixture_mac.mjs';
import { navigateInPage, openAppFor, waitForValue } from './support.mjs';

// The window's default size and its smallest.
export const SIZES = [
  { width: 1100, height: 720 },
  { width: 900, height: 600 },
];
export const LANGUAGES = ['en', 'vi'];

const ids = (over) => ({ serial: '', imei: [], wifi_mac: '', bt_mac: '', model_number: '', ...over });

// What the pages keep in local storage.
const STORED = {
  'pralix.stock.v1': [
    {
      model: 'Galaxy S23 Ultra',
      os: 'Android 14',
      storage_gb: 256,
      battery_pct: 91,
      ids: ids({ serial: 'R5CW30ABCDE', imei: ['356938035643809', '356938035643817'], wifi_mac: 'a4:c3:f0:12:34:56', model_number: 'SM-S918B' }),
      key: 'R5CW30ABCDE',
      at: '2025-06-03T10:00:00.000Z',
    },
    {
      model: 'iPhone 14 Pro',
      os: 'iOS 17.5',
      storage_gb: 128,
      battery_pct: 88,
      ids: ids({ serial: 'F2LXK0ABCD12', imei: ['353915111234567'], wifi_mac: 'f0:18:98:aa:bb:cc', model_number: 'MQ0G3' }),
      key: 'F2LXK0ABCD12',
      at: '2025-06-02T09:12:00.000Z',
    },
  ],
  'pralix.reqs.v1': [
    { code: 'K7Q2MX', url: 'https://remote.invalid/r/K7Q2MX', token: 't1', note: 'MacBook Air from the market', createdAt: '2025-06-03T10:26:00.000Z' },
    { code: 'P3ZR8D', url: 'https://remote.invalid/r/P3ZR8D', token: 't2', note: null, createdAt: '2025-06-01T08:00:00.000Z' },
  ],
  'pralix.battest.v1': [
    { at: '2025-06-03T12:26:00.000Z', mode: 'light', hours: 14.2, watts: 4.1, mins: 30 },
    { at: '2025-06-01T08:05:00.000Z', mode: 'heavy', hours: 3.1, watts: 19.6, mins: 20 },
  ],
  // The newest report was shared; its link stays viewable whatever the clock says.
  [REPORTS_KEY]: reports.map((report, i) =>
    i === 0 ? { ...report, share: { id: 'ab12', url: 'https://share.invalid/r/ab12', expiresAt: '2099-06-10T12:26:00.000Z' } } : report,
  ),
};

const drive = { mount: '/Volumes/BACKUP', name: 'BACKUP', fs: 'exfat', total_bytes: 2_000_398_934_016, free_bytes: 1_998_000_000_000, removable: true };

// The page of the shop's Mac in the shared browser, with no address beyond this machine.
export function openShop(t, browser, { lang, theme = 'light', size }) {
  return openAppFor(t, browser, {
    settings: { lang, theme },
    canned: { ...canned, usb_list: { ok: [drive] } },
    prepare: async (page) => {
      await page.setViewportSize(size);
      await page.route('**/*', (route) =>
        new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort('blockedbyclient'),
      );
      await page.addInitScript((stored) => {
        for (const [key, value] of Object.entries(stored)) localStorage.getItem(key) ?? localStorage.setItem(key, JSON.stringify(value));
      }, STORED);
      // Scrolling into view ends at once, and says where it went, so that no page is read while
      // it still moves.
      await page.addInitScript(() => {
        const scroll = Element.prototype.scrollIntoView;
        Element.prototype.scrollIntoView = function (options) {
          scroll.call(this, typeof options === 'object' ? { ...options, behavior: 'instant' } : options);
          window.scrolledInto = this.id;
        };
      });
    },
  });
}

// The page is drawn from every answer it has asked for: its script is in (a page asks nothing
// before), no bridge call is open, the fonts are in and two frames have passed.
export async function settled(page, calls) {
  await waitForValue(() => page.locator('main.content .page-loading').count(), 0, "a page's script stays unloaded");
  await waitForValue(() => calls.every((call) => 'status' in call), true, 'a bridge call stays unanswered');
  await page.evaluate(async () => {
    await document.fonts.ready;
    for (let i = 0; i < 2; i += 1) await new Promise(requestAnimationFrame);
  });
}

// Every page id of the sidebar's groups, in their order, and the settings at its foot.
function pageIds(page) {
  return page.evaluate(() => {
    const side = document.querySelector('nav.side');
    const key = Object.keys(side).find((k) => k.startsWith('__reactFiber$'));
    for (let fiber = side[key]; fiber; fiber = fiber.return) {
      const sections = fiber.memoizedProps?.sections;
      if (Array.isArray(sections)) return [...sections.flatMap((s) => s.items.flatMap((g) => g.tabs)), 'settings'];
    }
    throw new Error('no sections above the sidebar');
  });
}

// Opens a stored report's result through the reports list, as a user does.
async function openReport(page, id) {
  await navigateInPage(page, 'reports');
  const index = reports.findIndex((r) => r.id === id);
  await page.locator('main.content .list .it').nth(index).locator('button').first().click();
  // The result's score gauge.
  await page.locator('main.content svg[width="96"]').first().waitFor();
}

// Whether a group page has brought the part of this page id into view, as it does a moment
// after the part below the first is laid out; a page of its own, or a group's first part, is in
// view at once.
function scrolledTo(id) {
  const main = document.querySelector('main.content');
  const part = document.getElementById(`part-${id}`);
  if (!part || part === main.querySelector('section[id^="part-"]')) return true;
  return window.scrolledInto === part.id;
}

// Shows every page and both reports' results in turn, and gives what `faults` finds on each
// once it is settled, each fault led by where it was seen.
export async function everyPage({ page, calls }, faults) {
  const ids = await pageIds(page);
  assert.ok(ids.includes('overview') && ids.includes('settings'), `page ids: ${ids}`);
  const found = [];
  const look = async (where) => {
    await settled(page, calls);
    found.push(...(await faults()).map((fault) => `${where}: ${fault}`));
  };
  for (const id of ids) {
    await page.evaluate(() => {
      window.scrolledInto = null;
    });
    await navigateInPage(page, id);
    await waitForValue(() => page.evaluate(scrolledTo, id), true, `page ${id} scrolled to its part`);
    await look(`page ${id}`);
  }
  for (const report of reports) {
    await openReport(page, report.id);
    await look(`result of ${report.id}`);
  }
  return found;
}
