// The new-device notice in Chromium, through the test host, whose plug detection answers one poll
// after another: canned, or the real command reading the fake bridge tool. The page's clock is
// paused, and the test moves it from poll to poll; a browser's clock belongs to all its pages, so
// this file has a browser of its own.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { atEnd, fakeAdb, openAppFor, startBrowser, waitForValue } from './support.mjs';

const POLL_MS = 4000;

let browser;

before(async () => {
  browser = await startBrowser();
});

after(async () => {
  await browser?.stop();
});

const phone = { id: 'ios:00008030-001A', name: 'iPhone 15', kind: 'ios' };
const quest = { id: 'vr:2G0YC1ZF8B0123', name: 'Quest 3', kind: 'vr' };
const pixel = { id: 'android:35121FDH2000', name: 'Pixel 8', kind: 'android' };

// The app with its clock paused before the first poll.
function openPaused(t, hostOptions) {
  const start = Date.parse('2025-06-01T10:00:00Z');
  return openAppFor(t, browser, {
    settings: { lang: 'en', theme: 'system' },
    ...hostOptions,
    prepare: async (p) => {
      await p.clock.install({ time: start });
      // The installed clock runs until paused; a busy machine can take a while between the two
      // calls, and the pause must lie ahead of it. The page has not loaded yet, so no timer fires.
      await p.clock.pauseAt(start + 60_000);
    },
  });
}

// Each step is [the poll's answer, the notice shown after it, the button then pressed, the title
// the top bar shows after that]; `before` readies a step's answer before its poll is made.
async function playPolls({ page, calls }, steps, before = async () => {}) {
  const notice = page.getByRole('status');
  const shown = async () => ((await notice.count()) ? notice.locator('b').textContent() : null);
  const title = () => page.locator('.topbar .ttl').textContent();
  const made = () => calls.filter((c) => c.cmd === 'cable_peek' && c.status).length;
  for (const [index, [answer, text, press, titleAfter]] of steps.entries()) {
    // The first poll is made at start; each later one when the clock reaches it.
    if (index > 0) {
      await before(answer);
      await page.clock.runFor(POLL_MS);
    }
    await waitForValue(made, index + 1, `poll ${index + 1}`);
    await waitForValue(shown, text, `after poll ${index + 1}`);
    if (!press) continue;
    await notice.getByRole('button', { name: press }).click();
    await waitForValue(async () => [await shown(), await title()], [null, titleAfter], `${press} ${text}`);
  }
}

test('a device plugged in after start is announced, leads to its page and clears itself', async (t) => {
  const polls = [
    [[phone], null], // plugged in before start: nothing to announce
    [[phone, quest], 'Quest 3 connected', 'View', 'VR headsets (Meta Quest)'],
    [[quest], null], // unplugged
    // Two new at once: only the first of the answer; an Android phone leads to the phones page.
    [[quest, pixel, phone], 'Pixel 8 connected', 'View', 'Check phones & iPads'],
    [[quest], null],
    [[quest, phone], 'iPhone 15 connected'], // plugged in again
    [[quest, phone], 'iPhone 15 connected'],
    [[quest, phone], 'iPhone 15 connected'],
    [[quest, phone], 'iPhone 15 connected'], // 12 s after it appeared
    [[quest, phone], null], // 16 s after: it cleared itself at 15 s
    [[phone], null],
    [[phone, quest], 'Quest 3 connected', 'Close', 'Check phones & iPads'],
  ];
  const app = await openPaused(t, { canned: { cable_peek: polls.map(([devices]) => ({ ok: devices })) } });
  await playPolls(app, polls);
});

test("a device the bridge tool lists is announced once, by its model word", async (t) => {
  const adb = await fakeAdb();
  atEnd(t, () => adb.remove());
  const longList = (lines) => adb.answer(['devices', '-l'], `List of devices attached\n${lines}`);
  const quest3s = '2G0YC1ZF8B0456  device usb:1-3 product:eureka model:Quest_3S device:eureka\n';
  const galaxy = 'R5CX12ABCDE     device usb:1-4 product:e3qxeea model:SM_S928B device:e3q\n';
  const steps = [
    ['', null],
    [quest3s, 'Meta Quest 3S connected', 'Close', 'Overview'],
    [quest3s, null],
    [quest3s + galaxy, 'SM S928B connected'],
    [quest3s + galaxy, 'SM S928B connected'],
  ];
  await longList(steps[0][0]);
  const app = await openPaused(t, { inspection: { adb_environment: { ANDROID_HOME: adb.sdk } } });
  await playPolls(app, steps, longList);
  const peeks = (await adb.runs()).filter((args) => args.join(' ') === 'devices -l');
  assert.equal(peeks.length, steps.length);
});
