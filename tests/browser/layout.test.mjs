// Every page at the window's default size (1100 × 720) and at its smallest (900 × 600), in both
// languages, with the fixture Mac's readings and two stored reports: every page id that the
// sidebar's groups hold, the settings, both reports' results, and the guided check's display and
// keyboard steps. Nothing in the main area may stick out of its box sideways, the selected sidebar
// entry keeps the height of the others, no answer button of a hands-on step stands alone on its
// row, and every key of the keyboard map is in view without scrolling.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { canned, REPORTS_KEY, reports } from './fixture_mac.mjs';
import { navigateInPage, openAppFor, startBrowser, waitForValue } from './support.mjs';

let browser;

before(async () => {
  browser = await startBrowser({ locale: 'en-US' });
});

after(async () => {
  await browser?.stop();
});

const SIZES = [
  { width: 1100, height: 720 },
  { width: 900, height: 600 },
];
const LANGUAGES = ['en', 'vi'];

// The page with the fixture Mac, its reports stored, and no address beyond this machine.
function openFixture(t, lang, size) {
  return openAppFor(t, browser, {
    settings: { lang, theme: 'light' },
    canned,
    prepare: async (page) => {
      await page.setViewportSize(size);
      await page.route('**/*', (route) =>
        new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort('blockedbyclient'),
      );
      await page.addInitScript(
        ([key, value]) => localStorage.getItem(key) ?? localStorage.setItem(key, value),
        [REPORTS_KEY, JSON.stringify(reports)],
      );
    },
  });
}

// The page is drawn from every answer it has asked for: no bridge call is open, the fonts are in
// and two frames have passed.
async function settled(page, calls) {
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

// What is wrong with the layout as it stands, as readable lines; none when all is well.
function layoutFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    const describe = (el) => {
      const cls = typeof el.className === 'string' && el.className ? `.${el.className.trim().split(/\s+/).join('.')}` : '';
      return `<${el.tagName.toLowerCase()}${cls}> "${(el.textContent ?? '').trim().slice(0, 60)}"`;
    };
    const main = document.querySelector('main.content');

    // Sideways overflow: a box whose content is wider than it, unless it cuts its text on purpose.
    for (const el of [main, ...main.querySelectorAll('*')]) {
      if (el instanceof SVGElement) continue;
      const style = getComputedStyle(el);
      if (['inline', 'none', 'contents'].includes(style.display) || style.textOverflow === 'ellipsis') continue;
      // A label kept for assistive technology only, in a box of one pixel.
      if (el.clientWidth <= 1) continue;
      if (el.scrollWidth > el.clientWidth + 1) faults.push(`overflows by ${el.scrollWidth - el.clientWidth} px: ${describe(el)}`);
    }

    // The selected sidebar entry is as high as the others.
    const entries = [...document.querySelectorAll('nav.side .si')];
    const selected = entries.find((e) => e.classList.contains('sel'));
    const lowest = Math.min(...entries.filter((e) => e !== selected).map((e) => e.offsetHeight));
    if (selected && selected.offsetHeight > lowest) faults.push(`the selected entry is ${selected.offsetHeight} px high, others ${lowest} px: ${describe(selected)}`);

    // Answer buttons: one row, rows of equal count, or one full-width column.
    for (const group of main.querySelectorAll('.answers')) {
      const rows = new Map();
      for (const button of group.querySelectorAll('button')) {
        const top = Math.round(button.getBoundingClientRect().top);
        rows.set(top, [...(rows.get(top) ?? []), button]);
      }
      const counts = [...rows.values()].map((r) => r.length);
      const column = counts.every((n) => n === 1);
      const full = [...rows.values()].every(([b]) => Math.abs(b.offsetWidth - group.clientWidth) <= 1);
      if (new Set(counts).size > 1 || (counts.length > 1 && column && !full)) {
        faults.push(`answer buttons in rows of ${counts.join(' + ')}: ${describe(group)}`);
      }
    }

    // Keys: in the window and inside every box that clips them, with nothing scrolled; the rows
    // begin and end at the same place.
    const keys = [...main.querySelectorAll('[data-code]')];
    const inside = (r, box) => r.left >= box.left - 0.5 && r.right <= box.right + 0.5 && r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5;
    const view = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    for (const key of keys) {
      const r = key.getBoundingClientRect();
      let visible = inside(r, view);
      for (let box = key.parentElement; visible && box; box = box.parentElement) {
        const s = getComputedStyle(box);
        if (s.overflowX === 'visible' && s.overflowY === 'visible') continue;
        const b = box.getBoundingClientRect();
        const client = { left: b.left + box.clientLeft, top: b.top + box.clientTop };
        visible = inside(r, { ...client, right: client.left + box.clientWidth, bottom: client.top + box.clientHeight });
        if (box === main) break;
      }
      if (!visible) faults.push(`key ${key.dataset.code} is out of view`);
    }
    const rows = [...new Set(keys.map((k) => k.parentElement))].map((row) => {
      const r = [row.firstElementChild, row.lastElementChild].map((k) => k.getBoundingClientRect());
      return [Math.round(r[0].left), Math.round(r[1].right)];
    });
    if (new Set(rows.map((r) => r.join())).size > 1) faults.push(`key rows are not aligned: ${JSON.stringify(rows)}`);
    return faults;
  });
}

// The faults of the page as it stands once settled, each led by where it was seen.
async function faultsAt(page, calls, where) {
  await settled(page, calls);
  return (await layoutFaults(page)).map((fault) => `${where}: ${fault}`);
}

for (const size of SIZES) {
  for (const lang of LANGUAGES) {
    describe(`${size.width} × ${size.height}, ${lang}`, () => {
      test('every page and both reports fit', async (t) => {
        const { page, calls, errors } = await openFixture(t, lang, size);
        const ids = await pageIds(page);
        assert.ok(ids.includes('overview') && ids.includes('settings'), `page ids: ${ids}`);
        const faults = [];
        for (const id of ids) {
          await navigateInPage(page, id);
          faults.push(...(await faultsAt(page, calls, `page ${id}`)));
        }
        for (const report of reports) {
          await openReport(page, report.id);
          faults.push(...(await faultsAt(page, calls, `result of ${report.id}`)));
        }
        assert.deepEqual(faults, []);
        assert.deepEqual(errors, []);
      });

      test("the guided check's display and keyboard steps fit", async (t) => {
        const { page, calls, errors } = await openFixture(t, lang, size);
        const main = page.locator('main.content');
        await navigateInPage(page, 'deep');
        await main.locator('.btn.primary.lg').click();
        // The display test is the first step, once the readings are in; skipping it brings the
        // keyboard.
        await main.locator('.answers').waitFor();
        const faults = await faultsAt(page, calls, 'display step');
        await main.locator('.answers button').first().click();
        await main.locator('[data-code="Escape"]').waitFor();
        faults.push(...(await faultsAt(page, calls, 'keyboard step')));
        assert.deepEqual(faults, []);
        assert.equal(await main.locator('[data-code]').count(), 76);
        assert.deepEqual(errors, []);
      });
    });
  }
}

// Opens a stored report's result through the reports list, as a user does.
async function openReport(page, id) {
  await navigateInPage(page, 'reports');
  const index = reports.findIndex((r) => r.id === id);
  await page.locator('main.content .list .it').nth(index).locator('button').first().click();
  // The result's score gauge.
  await page.locator('main.content svg[width="96"]').first().waitFor();
}
