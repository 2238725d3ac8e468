// Every page at the window's default size (1100 × 720) and at its smallest (900 × 600), in both
// languages, on the shop's Mac: every page id that the sidebar's groups hold, the settings, both
// reports' results, and every step of the guided check's hands-on tests with its last question.
// Nothing in the main area may stick out of its box sideways, no id, figure or date may break
// across lines, no label may take two lines or be cut without its text, the sidebar must fit, and
// each hands-on test keeps its question and its answers in view without scrolling (see
// layout_checks.mjs for the rest; the colours are measured by the contrast_* files).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { layoutFaults } from './layout_checks.mjs';
import { everyPage, LANGUAGES, openShop, settled, SIZES } from './shop_pages.mjs';
import { navigateInPage, startBrowser, waitForValue } from './support.mjs';

let browser;

before(async () => {
  // Chromium's fake camera and microphone, so that their tests show a picture and a level.
  browser = await startBrowser({
    locale: 'en-US',
    args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
  });
});

after(async () => {
  await browser?.stop();
});

// A hands-on test's question and answers in view in the main area, with nothing scrolled.
function outOfView(page) {
  return page.evaluate(() => {
    const main = document.querySelector('main.content');
    const box = main.getBoundingClientRect();
    const parts = [main.querySelector('h2'), ...main.querySelectorAll('.answers button')];
    const hidden = parts.filter((el) => {
      const r = el.getBoundingClientRect();
      return r.top < box.top || r.bottom > box.top + main.clientHeight;
    });
    return [...(main.scrollTop > 0 ? ['the main area is scrolled'] : []), ...hidden.map((el) => `"${el.textContent.trim()}" is out of view`)];
  });
}

for (const size of SIZES) {
  for (const lang of LANGUAGES) {
    describe(`${size.width} × ${size.height}, ${lang}`, () => {
      test('every page and both reports fit', async (t) => {
        const opened = await openShop(t, browser, { lang, size });
        const faults = await everyPage(opened, () => layoutFaults(opened.page));
        assert.deepEqual(faults, [], faults.join('\n'));
        assert.deepEqual(opened.errors, []);
      });

      test("every step of the guided check's hands-on tests fits in view", async (t) => {
        const { page, calls, errors } = await openShop(t, browser, { lang, size });
        const main = page.locator('main.content');
        await navigateInPage(page, 'deep');
        await main.locator('.btn.primary.lg').click();
        const faults = [];
        const look = async (where) => {
          await settled(page, calls);
          faults.push(...[...(await layoutFaults(page)), ...(await outOfView(page))].map((fault) => `${where}: ${fault}`));
        };
        const title = () => main.locator('h2').first().textContent();
        let shown = null;
        // The tests come once the readings are in; each is skipped to bring the next.
        for (const step of ['display', 'keyboard', 'pointer', 'speaker', 'mic', 'camera']) {
          await main.locator('.answers').waitFor();
          await waitForValue(async () => (await title()) !== shown, true, `the ${step} test`);
          shown = await title();
          if (step === 'keyboard') await main.locator('[data-code="Escape"]').waitFor();
          if (step === 'camera') await waitForValue(() => main.locator('video').evaluate((v) => v.videoWidth > 0), true, 'a camera picture');
          await look(`${step} step`);
          if (step === 'keyboard') assert.equal(await main.locator('[data-code]').count(), 76);
          await main.locator('.answers button').first().click();
        }
        // A check of one's own device ends asking what the result is for.
        await main.locator('.pp-opt').first().waitFor();
        await look('purpose question');
        assert.deepEqual(faults, [], faults.join('\n'));
        assert.deepEqual(errors, []);
      });
    });
  }
}
