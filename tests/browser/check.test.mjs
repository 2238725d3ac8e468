// One guided check in Chromium, through the test host: canned readings, a benchmark that answers
// only when the test lets it, the network test against a speed-test service served by the test
// itself, every hands-on test answered by keyboard, pointer and Chromium's fake camera and
// microphone, and the scored report it stores. This file has a browser of its own for the fake
// media devices.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { details as fixtureDetails } from './fixture_mac.mjs';
import { openAppFor, startBrowser, waitForValue } from './support.mjs';

let browser;

before(async () => {
  browser = await startBrowser({
    args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
  });
});

after(async () => {
  await browser?.stop();
});

const device = {
  platform: 'macos',
  model: 'MacBook Pro (MacBookPro16,1)',
  serial_masked: 'C02X••••ABC',
  os_name: 'Darwin',
  os_version: 'macOS 13.6 Ventura',
  cpu: 'Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz',
  cores: 12,
  ram_gb: 16,
  disks: [],
  battery: { health_pct: 91, cycles: 312, design_wh: 0, full_wh: 0, charge_pct: 80, os_reported_pct: 93, grade: 'good' },
  android: null,
};
const details = { ...fixtureDetails, sections: [] };
const check = (id, status) => ({ id, status, detail: '', source: 'test' });
const checks = [check('activation_lock', 'not_detected'), check('mdm', 'not_detected'), check('sip', 'off')];
const crashes = { days: 90, ok: true, since_ms: null, system: 3, power: null, hw: null, app: 0, recent: [], top_apps: [] };
const deep = {
  model_name: 'MacBook Pro',
  vendor: 'Apple',
  uptime_secs: 3600,
  mem_total_gb: 16,
  mem_used_gb: 8.5,
  swap_used_gb: 0,
  power: null,
  wifi: null,
  bluetooth: null,
  ports: [],
  soldered: false,
  apple_silicon: false,
};
const software = { os_updates: ['macOS Ventura 13.7'], apps: [], cli_packages: 0, sources: ['softwareupdate'] };
const bench = { disk_write_mbs: 2100, disk_read_mbs: 2800, cpu_single: 1400, cpu_multi: 9100, threads: 12, cpu_sustain_pct: 97 };

// The bytes the speed-test service sends for the download, and how long it waits first.
const DOWNLOAD_BYTES = 2_000_000;
const DOWNLOAD_AFTER_MS = 200;

test('a check for a buyer runs its readings, the hands-on tests and stores the scored report', async (t) => {
  let releaseBenchmark;
  const benchmarkHeld = new Promise((resolve) => (releaseBenchmark = resolve));
  const speedRequests = [];
  const { page, calls, errors } = await openAppFor(t, browser, {
    settings: { lang: 'en', theme: 'system' },
    canned: {
      device_info: { ok: device },
      hardware_details: { ok: details },
      security_checks: { ok: checks },
      system_crashes: { ok: crashes },
      win_extra: { ok: null },
      deep_info: { ok: deep },
      software_updates: { ok: software },
      run_benchmarks: { ok: bench },
      cable_peek: { ok: [] },
    },
    prepare: async (p) => {
      // Nothing leaves this machine: the test host is reached, the speed-test service is played
      // here, and any other address is refused.
      await p.route('**/*', (route) => {
        const { hostname } = new URL(route.request().url());
        return hostname === '127.0.0.1' ? route.continue() : route.abort('blockedbyclient');
      });
      await p.route('**/__down?*', async (route) => {
        const url = new URL(route.request().url());
        speedRequests.push(url);
        const bytes = Number(url.searchParams.get('bytes'));
        if (bytes > 0) await new Promise((resolve) => setTimeout(resolve, DOWNLOAD_AFTER_MS));
        await route.fulfill({
          status: 200,
          headers: { 'access-control-allow-origin': '*', 'content-type': 'application/octet-stream' },
          body: Buffer.alloc(Math.min(bytes, DOWNLOAD_BYTES)),
        });
      });
      // The benchmark is slow: it answers once the test has seen the check wait for it, and the
      // hardware sheet comes a little late.
      await p.route('**/__pralix/invoke', async (route) => {
        const { cmd } = JSON.parse(route.request().postData() ?? '{}');
        if (cmd === 'run_benchmarks') await benchmarkHeld;
        if (cmd === 'hardware_details') await new Promise((resolve) => setTimeout(resolve, 300));
        return route.continue();
      });
    },
  });
  const main = page.locator('main.content');
  const text = (selector) => main.locator(selector).first().textContent();
  const press = (name) => main.getByRole('button', { name, exact: true }).click();

  await page.getByRole('navigation').getByRole('button', { name: 'Device check', exact: true }).click();
  const start = main.getByRole('button', { name: 'Start (~6 min)' });
  // The device record is in before Start can be pressed.
  await waitForValue(() => start.isEnabled(), true, 'Start once the device is read');
  const opened = calls.length;
  await start.click();

  // Automatic phase: everything but the benchmark is in; the network waits for it.
  await waitForValue(() => text('[data-testid=auto-count]'), '6/8', 'readings before the benchmark');
  assert.equal(await text('[data-testid=auto-now]'), 'Measuring storage and CPU speed (about 15 s, the device may warm up)…');
  assert.equal(await text('[data-testid=flow-step]'), 'Step 1/8 · ~4 min left');
  assert.deepEqual(speedRequests, []);
  assert.deepEqual(
    // The frame's own polls go on meanwhile, whenever their timers fire.
    calls.slice(opened).map((c) => c.cmd).filter((cmd) => cmd !== 'live_stats' && cmd !== 'cable_peek').sort(),
    ['hardware_details', 'run_benchmarks', 'security_checks', 'software_updates', 'system_crashes', 'win_extra'],
    'the check asks no deep details of its own while the root holds them',
  );
  // The phase moves on 900 ms after its last figure, which a poll on a busy machine can miss:
  // the page keeps the longest row of figures it showed.
  await page.evaluate(() => {
    window.figuresShown = [];
    new MutationObserver(() => {
      if (!document.querySelector('[data-testid=auto-count]')) return;
      const figures = [...document.querySelectorAll('main.content .chip.ok')].map((c) => c.textContent);
      if (figures.length > window.figuresShown.length) window.figuresShown = figures;
    }).observe(document.body, { childList: true, subtree: true, characterData: true });
  });
  releaseBenchmark();
  const figures = () => page.evaluate(() => window.figuresShown);
  await waitForValue(async () => (await figures()).length, 3, 'the figures of the benchmark and the network');
  const [diskChip, cpuChip, networkChip] = await figures();
  assert.deepEqual([diskChip, cpuChip], ['Read 2,800 MB/s', 'CPU 9,100']);
  assert.match(networkChip, /^\d[\d,]* Mbps$/);
  assert.deepEqual(
    speedRequests.map((u) => [u.pathname, u.searchParams.get('bytes')]),
    [...Array(5).fill(['/__down', '0']), ['/__down', '25000000']],
  );

  // Display: five colours over the window, moved on by clicks.
  const title = () => text('h2.h1');
  await waitForValue(title, 'Display test', 'the first test, 900 ms after the readings');
  await press('Start color test');
  const layer = page.getByTestId('color-layer');
  for (let i = 1; i <= 5; i++) {
    await waitForValue(() => layer.textContent(), `Click or tap to change color · ${i}/5 · Esc`, `colour ${i}`);
    await layer.click();
  }
  await layer.waitFor({ state: 'detached' });
  const fullScreen = calls.filter((c) => c.cmd === 'plugin:window|set_fullscreen').map((c) => c.args.value);
  assert.deepEqual(fullScreen, [true, false]);
  await press('Passed');

  // Keyboard: four keys of the map and one outside it.
  await waitForValue(title, 'Keyboard test');
  for (const key of ['KeyA', 'KeyS', 'Space', 'ShiftRight', 'NumpadAdd']) await page.keyboard.press(key);
  assert.equal(await text('.chip'), '4/76 keys registered');
  await press('Passed');

  // Pointer: a left click, a right click and a scroll in the box.
  await waitForValue(title, 'Trackpad / mouse test');
  const box = await page.getByTestId('pointer-area').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2, { button: 'right' });
  await page.mouse.wheel(0, 120);
  await press('Passed');

  // Speakers: both sides played, and heard crackling.
  await waitForValue(title, 'Speaker test');
  await press('Play left');
  await press('Play right');
  assert.equal(await main.getByRole('button', { name: 'Passed' }).isEnabled(), true);
  await press('Has issues');

  // Microphone: Chromium's fake microphone beeps.
  await waitForValue(title, 'Microphone test');
  await main.getByText('Sound detected').waitFor();
  await press('Passed');

  // Camera: Chromium's fake camera shows a picture.
  await waitForValue(title, 'Camera test');
  await waitForValue(() => main.locator('video').evaluate((v) => v.videoWidth > 0), true, 'a camera picture');
  await press('Passed');

  // A check for my device ends with what the result is for.
  await waitForValue(title, 'What is this result for?');
  await main.getByRole('button', { name: /^Buying used/ }).click();

  await waitForValue(() => page.locator('.topbar .ttl').textContent(), 'Check result');
  assert.equal(await page.locator('nav.side .brand a').textContent(), 'Last report: today · C 62');
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('pralix.reports.v1')));
  assert.equal(stored.length, 1);
  const [report] = stored;
  assert.deepEqual(Object.keys(report), [
    'id', 'createdAt', 'purpose', 'device', 'details', 'checks', 'manual', 'win', 'crashes',
    'score', 'grade', 'deductions', 'alerts', 'software', 'deep', 'bench', 'net',
  ]);
  assert.match(report.id, /^ZR-[0-9A-Z]{8}$/);
  assert.deepEqual(
    [report.purpose, report.manual, report.score, report.grade, report.alerts],
    ['buy', { display: 'pass', keyboard: 'pass', pointer: 'pass', speaker: 'fail', mic: 'pass', camera: 'pass' }, 62, 'C', []],
  );
  assert.deepEqual(report.deductions, [
    { key: 'iss.sipOff', points: 15 },
    { key: 'iss.fail', vars: { part: 'Speakers' }, points: 15 },
    { key: 'iss.crashSome', vars: { n: '3' }, points: 8 },
  ]);
  assert.deepEqual([report.device, report.details, report.checks, report.crashes], [device, details, checks, crashes]);
  assert.deepEqual([report.software, report.deep, report.bench], [software, deep, bench]);
  // The download took at least its wait, so its rate is bounded by what that allows.
  const ceiling = Math.round((DOWNLOAD_BYTES * 8) / (DOWNLOAD_AFTER_MS / 1000) / 1e6);
  assert.ok(Number.isInteger(report.net.down_mbps) && report.net.down_mbps > 0 && report.net.down_mbps <= ceiling, `${report.net.down_mbps} Mbps`);
  assert.ok(Number.isInteger(report.net.ping_ms) && report.net.ping_ms >= 0);
  assert.deepEqual(errors, []);
});
