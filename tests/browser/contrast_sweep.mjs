// Every text of every page, at both window sizes and in both languages, against what is drawn
// under it on the shop's Mac: WCAG AA (see contrastFaults in layout_checks.mjs). Each theme and
// window size has a test file of its own, so that the four sweeps run side by side.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { contrastFaults } from './layout_checks.mjs';
import { everyPage, LANGUAGES, openShop } from './shop_pages.mjs';
import { startBrowser } from './support.mjs';

export function contrastTests(theme, size) {
  let browser;

  before(async () => {
    browser = await startBrowser({ locale: 'en-US' });
  });

  after(async () => {
    await browser?.stop();
  });

  for (const lang of LANGUAGES) {
    test(`every text of every page stands out, ${size.width} × ${size.height}, ${lang}, ${theme}`, async (t) => {
      const opened = await openShop(t, browser, { lang, theme, size });
      // The texts measured so far: the sidebar and the parts of one group page repeat.
      const measured = new Set();
      const faults = await everyPage(opened, () => contrastFaults(opened.page, measured));
      assert.deepEqual(faults, [], faults.join('\n'));
      assert.deepEqual(opened.errors, []);
    });
  }
}
