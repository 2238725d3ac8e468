// The overview at rest in Chromium, through the test host: React queues its work without a
// message channel (WebKit carries every message port's message through its network process), and
// a user who asks for less motion sees the meters stand at their values instead of sweeping.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { canned } from './fixture_mac.mjs';
import { openAppFor, startBrowser, waitForValue } from './support.mjs';

let browser;

before(async () => {
  browser = await startBrowser({ locale: 'en-US' });
});

after(async () => {
  await browser?.stop();
});

const english = { lang: 'en', theme: 'light' };

// Counts the message channels made and the messages posted through any port, from before the
// page's first script.
function countPorts() {
  window.__ports = { channels: 0, posts: 0 };
  const Channel = window.MessageChannel;
  window.MessageChannel = function MessageChannel() {
    window.__ports.channels += 1;
    return new Channel();
  };
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (...args) {
    window.__ports.posts += 1;
    return post.apply(this, args);
  };
}

test('the overview renders its live samples without a message channel', async (t) => {
  const { page, calls } = await openAppFor(t, browser, {
    settings: english,
    canned,
    prepare: (p) => p.addInitScript(countPorts),
  });
  // Three answered samples: the page has rendered each of them, its effects included.
  const answered = () => calls.filter((c) => c.cmd === 'live_stats' && c.status === 200).length >= 3;
  await waitForValue(answered, true, 'three live samples answered');
  await waitForValue(() => page.locator('main.content .tilecard').count(), 7, 'the tiles are shown');
  assert.deepEqual(await page.evaluate(() => window.__ports), { channels: 0, posts: 0 });
});

test('the meters sweep to their values, and stand at them for a user who asks for less motion', async (t) => {
  const { page } = await openAppFor(t, browser, { settings: english, canned });
  const main = page.locator('main.content');
  await main.locator('.meter-sweep').first().waitFor();
  await main.locator('.gauge-arc').first().waitFor();
  const transitions = () =>
    page.evaluate(() =>
      ['.meter-sweep', '.gauge-arc'].map((selector) => {
        const style = getComputedStyle(document.querySelector(`main.content ${selector}`));
        return `${style.transitionProperty} ${style.transitionDuration}`;
      }),
    );
  for (const [reducedMotion, want] of [
    ['no-preference', ['width 1s', 'stroke-dashoffset 1.1s']],
    ['reduce', ['none 0s', 'none 0s']],
    ['no-preference', ['width 1s', 'stroke-dashoffset 1.1s']],
  ]) {
    await page.emulateMedia({ reducedMotion });
    assert.deepEqual(await transitions(), want, `with reduced motion ${reducedMotion}`);
  }
});
