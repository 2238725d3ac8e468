// Stored reports in Chromium, through the test host: the reports list, a report's result page with
// its software-update reading and printing, the history, and deleting.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { m1ProDevice, m1ProReport, REPORTS_KEY } from './fixture_mac.mjs';
import { openAppFor, startBrowser, waitForValue } from './support.mjs';

let browser;

before(async () => {
  browser = await startBrowser({ locale: 'en-US' });
});

after(async () => {
  await browser?.stop();
});

const battery = (health_pct, grade) => ({ ...m1ProDevice.battery, health_pct, grade });

// Saved last first: a Mac check with its software reading, a phone, and a report of an early
// version that lacks most of today's fields.
const macReport = {
  ...m1ProReport,
  bench: { disk_write_mbs: 5100, disk_read_mbs: 5300, cpu_single: 2300, cpu_multi: 12400, threads: 10, cpu_sustain_pct: 97 },
  net: null,
};
const phoneReport = {
  id: 'ZR-PHONE001',
  createdAt: '2025-05-20T08:00:00.000Z',
  purpose: 'buy',
  device: { ...m1ProDevice, platform: 'ios', model: 'iPhone 13', serial_masked: 'F2LX••••0D6', battery: battery(81, 'good') },
  details: { sections: [], disk_health: 'unknown', disk_health_detail: '', driver_issues: [], has_camera: true, has_mic: true, has_speaker: true },
  checks: [],
  manual: {},
  win: null,
  crashes: null,
  score: 100,
  grade: 'A',
  deductions: [],
  alerts: [],
};
const oldReport = {
  id: 'ZR-OLD00001',
  createdAt: '2024-02-10T09:00:00.000Z',
  purpose: 'quick',
  device: { platform: 'macos', model: 'MacBook Air (MacBookAir10,1)', battery: { health_pct: 93, grade: 'good' } },
  score: 100,
  grade: 'A',
  deductions: [],
};

// The early report holds none of the readings a verdict rests on, so it calls none of them fine.
const EARLY_HEADLINE = "Couldn't be read: Activation Lock, MDM / DEP, SIP, Storage, System errors. No problems found in the rest.";

const storedIds = (page) =>
  page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? '[]').map((r) => r.id), REPORTS_KEY);

// The app with these reports stored once (a reload keeps what the page changed since), and
// window.print counting its calls instead of opening a dialog.
function app(t, reports) {
  return openAppFor(t, browser, {
    settings: { lang: 'en', theme: 'light' },
    canned: {
      software_updates: { ok: { os_updates: ['macOS Sonoma 14.6'], apps: [], cli_packages: 0, sources: ['softwareupdate'] } },
    },
    prepare: (page) =>
      page.addInitScript(
        ([key, value]) => {
          if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
          window.__printed = 0;
          window.print = () => {
            window.__printed += 1;
          };
        },
        [REPORTS_KEY, JSON.stringify(reports)],
      ),
  });
}

const reportLines = (page) => page.locator('#part-reports .list .it .grow').allInnerTexts();

describe('stored reports', () => {
  test('are listed, opened, printed and deleted', async (t) => {
    const { page, calls, errors } = await app(t, [macReport, phoneReport, oldReport]);
    await page.getByRole('navigation').getByRole('button', { name: 'Report & share', exact: true }).click();
    await waitForValue(() => page.locator('#part-reports .pghead .eyebrow').textContent(), '3 reports saved on this device');
    assert.deepEqual(await reportLines(page), [
      'Ready to sell · 06/03/2025, 10:00 AM\n85/100 · Works well, SIP is off · MacBook Pro (MacBookPro18,3)',
      'Buying used · 05/20/2025, 08:00 AM\n100/100 · Device is in good shape, nothing to flag · iPhone 13',
      `Quick check · 02/10/2024, 09:00 AM\n100/100 · ${EARLY_HEADLINE} · MacBook Air (MacBookAir10,1)`,
    ]);
    // The history follows the same reports, oldest saved first.
    assert.equal(await page.locator('#part-history .pghead .cap').textContent(), '3 checks · stored on this device');

    // The early report opens, and the Mac's software reading is added to it and stored.
    await page.getByRole('button', { name: 'View', exact: true }).nth(2).click();
    await waitForValue(() => page.locator('.topbar .ttl').textContent(), 'Check result');
    assert.equal(await page.locator('main h1').textContent(), EARLY_HEADLINE);
    await waitForValue(() => page.getByText('1 update pending').count(), 1);
    const stored = await page.evaluate((key) => JSON.parse(localStorage.getItem(key)), REPORTS_KEY);
    assert.deepEqual(stored.map((r) => r.id), ['ZR-MAC00001', 'ZR-PHONE001', 'ZR-OLD00001']);
    assert.deepEqual(stored[2].software.os_updates, ['macOS Sonoma 14.6']);
    assert.equal(calls.filter((c) => c.cmd === 'software_updates').length, 1);

    await page.getByRole('button', { name: 'Print / save PDF' }).click();
    assert.equal(await page.evaluate(() => window.__printed), 1);
    // Printing leaves out the buttons and the warranty line.
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.locator('aside').isVisible(), false);
    assert.equal(await page.getByRole('button', { name: 'Check warranty' }).isVisible(), false);
    await page.emulateMedia({ media: 'screen' });

    // Back on the list, the report just read keeps its place; the phone report is deleted.
    await page.getByRole('button', { name: 'Back' }).click();
    await waitForValue(() => reportLines(page).then((l) => l.map((s) => s.split('\n')[0])), [
      'Ready to sell · 06/03/2025, 10:00 AM',
      'Buying used · 05/20/2025, 08:00 AM',
      'Quick check · 02/10/2024, 09:00 AM',
    ]);
    await page.getByRole('button', { name: 'Delete report' }).nth(1).click();
    await page.getByText('Delete this report?').waitFor();
    await page.getByRole('button', { name: 'Delete', exact: true }).click();
    await waitForValue(() => page.locator('#part-reports .list .it').count(), 2);
    assert.deepEqual(await storedIds(page), ['ZR-MAC00001', 'ZR-OLD00001']);
    assert.deepEqual(errors, []);
  });

  test('show a Mac report in two columns and a phone report stacked', async (t) => {
    const { page, calls, errors } = await app(t, [macReport, phoneReport]);
    await page.getByRole('navigation').getByRole('button', { name: 'Report & share', exact: true }).click();

    await page.getByRole('button', { name: 'View', exact: true }).first().click();
    await page.locator('main aside').waitFor();
    const layout = () =>
      page.evaluate(() => {
        const main = document.querySelector('main .grow.gap16').getBoundingClientRect();
        const aside = document.querySelector('main aside').getBoundingClientRect();
        return { side: aside.left >= main.right, width: Math.round(aside.width) };
      });
    const statusWidth = () => page.locator('main .list .it > .st').first().evaluate((e) => e.getBoundingClientRect().width);
    assert.deepEqual(await layout(), { side: true, width: 250 });
    assert.equal(await statusWidth(), 150);
    // The stored report has no crash summary: its row says the log was not read.
    assert.deepEqual(await page.locator('main .list .grp').allTextContents(), [
      'Locks & security',
      'Hardware',
      'Not checked (no points deducted)',
      'Performance (not scored)',
      'Advice & tools (not scored)',
      'More info (not scored)',
    ]);
    assert.equal(await page.getByText("Couldn't measure (no internet)").count(), 1);
    // The stored software record is shown as it is.
    assert.equal(calls.filter((c) => c.cmd === 'software_updates').length, 0);

    await page.getByRole('button', { name: 'Back' }).click();
    await page.getByRole('button', { name: 'View', exact: true }).nth(1).click();
    await page.getByText('iCloud Activation Lock').waitFor();
    const phone = await layout();
    assert.equal(phone.side, false);
    // A phone's status words take only their own width.
    assert.ok((await statusWidth()) < 150);
    assert.equal(await page.locator('main .res-phone').count(), 1);
    assert.equal(await page.getByText('Advice & tools (not scored)').count(), 0);
    assert.deepEqual(errors, []);
  });
});
