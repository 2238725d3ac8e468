// The Mac's own pages in Chromium, through the test host: the overview's headline and tiles from
// canned readings, then the specs page with the processor sheet and an update check, then the
// stability page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  check,
  crashes as fixtureCrashes,
  deep as fixtureDeep,
  details as fixtureDetails,
  live as fixtureLive,
  m1ProDevice,
} from './fixture_mac.mjs';
import { openAppFor, startBrowser, waitForValue } from './support.mjs';

let browser;

before(async () => {
  browser = await startBrowser({ locale: 'en-US' });
});

after(async () => {
  await browser?.stop();
});

// An M1 Pro with a worn battery and a nearly full disk, plugged in, busy and with a few crashes.
const device = {
  ...m1ProDevice,
  disks: [{ ...m1ProDevice.disks[0], avail_gb: 40 }],
  battery: { ...m1ProDevice.battery, health_pct: 76.4, cycles: 842, os_reported_pct: 78, grade: 'worn' },
};
const details = {
  ...fixtureDetails,
  sections: [
    {
      id: 'system',
      rows: [
        { key: 'd.model', value: 'MacBook Pro' },
        { key: 'd.os', value: 'macOS 14.5' },
        { key: 'd.firmware', value: '10151.121.1' },
      ],
    },
    { id: 'cpu', rows: [{ key: 'd.chip', value: 'Apple M1 Pro' }] },
    { id: 'gpu', rows: [{ key: 'd.gpu', value: 'Apple M1 Pro', fmt: 'fmt.gpuCores', args: ['Apple M1 Pro', '16'] }] },
    { id: 'display', rows: [{ key: 'd.displayBuiltin', value: 'x', fmt: 'fmt.displayMain', args: ['Color LCD', '3024 x 1964'] }] },
    { id: 'network', rows: [{ key: 'd.wifi', value: 'yes' }] },
  ],
};
const deep = {
  ...fixtureDeep,
  model_name: 'MacBook Pro',
  uptime_secs: 90_061,
  swap_used_gb: 0,
  power: { charger_connected: true, charging: true, charger_watts: 96, charge_pct: 80, full_mah: 5100, design_mah: 6600, voltage_v: 12.6 },
  wifi: { ...fixtureDeep.wifi, channel: '149', signal_dbm: -50, supported: null },
  bluetooth: null,
  ports: [],
};
const live = {
  ...fixtureLive,
  cpu_pct: 63,
  per_core: [],
  swap_used_gb: 0,
  top: [
    { name: 'Xcode', cpu_pct: 55.5, mem_mb: 4096 },
    { name: 'Safari', cpu_pct: 8, mem_mb: 900 },
  ],
};
const crashes = {
  ...fixtureCrashes,
  app: 7,
  recent: [
    { kind: 'crash', at_ms: Date.UTC(2025, 4, 20, 8, 15), detail: null },
    { kind: 'crash', at_ms: Date.UTC(2025, 3, 2, 21, 40), detail: null },
  ],
  top_apps: [{ name: 'Photoshop', count: 5 }],
};
const chip = { arch: 'arm64', vendor: 'Apple', cores: 10, threads: 10, max_mhz: 3228, e_max_mhz: 2064, ram_soldered: true };
const software = { os_updates: ['macOS Sonoma 14.6'], apps: [], cli_packages: 0, sources: ['softwareupdate'] };

// A measurement the tile made earlier.
const NET_KEY = 'pralix.net.v1';
const measured = { net: { down_mbps: 18, ping_ms: 23 }, at: new Date().toISOString() };

test('the overview, specs and stability pages show the canned readings', async (t) => {
  const { page, errors } = await openAppFor(t, browser, {
    settings: { lang: 'en', theme: 'light' },
    canned: {
      device_info: { ok: device },
      hardware_details: { ok: details },
      security_checks: { ok: [check('activation_lock', 'not_detected'), check('mdm', 'not_detected'), check('sip', 'on')] },
      deep_info: { ok: deep },
      system_crashes: { ok: crashes },
      live_stats: { ok: live },
      fan_speeds: { ok: { fans: [{ rpm: 2100, min: 1200, max: 5800 }] } },
      cpuz_info: { ok: chip },
      software_updates: { ok: software },
      cable_peek: { ok: [] },
    },
    prepare: (p) => p.addInitScript(([key, value]) => localStorage.setItem(key, value), [NET_KEY, JSON.stringify(measured)]),
  });
  const main = page.locator('main.content');

  // Overview: a worn battery costs 12 points, so the verdict asks for a little care.
  await waitForValue(() => main.getByTestId('ov-headline').textContent(), 'Your device could use a little care.');
  assert.equal(await main.locator('.pghead .eyebrow').textContent(), 'MacBook Pro · macOS 14.5 Sonoma');
  assert.equal(await main.getByText('• Battery is worn').count(), 1);
  assert.equal(await main.getByRole('button', { name: 'Device check' }).isEnabled(), true);
  const tiles = () =>
    main.locator('.tilecard').evaluateAll((cards) =>
      cards.map((card) => [card.children[0].querySelector('.grow').textContent, card.children[1].textContent, card.querySelector('.st')?.textContent ?? null]),
    );
  await waitForValue(tiles, [
    ['Chip (processor)', 'Apple M1 Pro', 'A bit busy'],
    ['RAM (memory)', '16 GB', 'Plenty free'],
    ['Battery', '76%', 'Battery is worn but usable'],
    ['Storage', '40 GB free', 'Almost full or needs attention'],
    ['Graphics & display', 'Apple M1 Pro · 16 cores', null],
    ['Network', '18 Mbps', 'A bit slow'],
    ['Fan', '2,100 RPM', 'Fan running quietly'],
  ]);
  // The tiles stand in as many equal columns of at least 280px as fit, those of a part-filled
  // last line as wide as the rest, and the tiles of one line are equally tall.
  const boxes = () =>
    main.locator('.tilecard').evaluateAll((cards) =>
      cards.map((card) => {
        const box = card.getBoundingClientRect();
        return { x: Math.round(box.x), y: Math.round(box.y), width: box.width, height: box.height };
      }),
    );
  for (const [width, columns] of [
    [1100, 2],
    [1500, 4],
  ]) {
    await page.setViewportSize({ width, height: 720 });
    const laid = await boxes();
    const widths = laid.map((box) => box.width);
    assert.ok(Math.max(...widths) - Math.min(...widths) < 1, `tile widths at ${width}: ${widths}`);
    assert.equal(new Set(laid.map((box) => box.x)).size, columns, `columns at ${width}`);
    for (const y of new Set(laid.map((box) => box.y))) {
      const heights = laid.filter((box) => box.y === y).map((box) => box.height);
      assert.ok(Math.max(...heights) - Math.min(...heights) < 1, `tile heights at ${width}, ${y}: ${heights}`);
    }
  }
  // The deep details and the live figures arrive on their own, in any order; the busiest
  // applications take the newest sample once they come into view.
  await main.getByRole('heading', { name: 'Apps using the most' }).scrollIntoViewIfNeeded();
  for (const text of ['real health · 842 cycles · Charging', 'Measured today · ping 23 ms · Wi-Fi 6 · Excellent signal', '512 processes running']) {
    await waitForValue(() => main.getByText(text).count(), 1, text);
  }
  await waitForValue(() => main.getByText('Xcode is using a lot of the chip', { exact: false }).count(), 1);

  // Specs: the sheet's sections with the processor sheet, without the network section once the
  // deep details are in, and the updates on request.
  await page.getByRole('navigation').getByRole('button', { name: 'Detailed specs', exact: true }).click();
  const cardTitles = () => main.locator('.card.panel > .row .grow').allTextContents();
  await waitForValue(cardTitles, ['Software', 'System', 'Processor', 'Graphics', 'Displays', 'Connectivity', 'Advice & tools (not scored)']);
  await waitForValue(() => main.getByText('3.23 GHz (efficiency cores 2.06 GHz)').count(), 1);
  await waitForValue(() => main.getByText('1 d 1 h').count(), 1);
  await main.getByRole('button', { name: 'Check for updates' }).click();
  await waitForValue(() => main.getByText('1 update pending').count(), 1);
  assert.equal(await main.getByRole('button', { name: 'Check for updates' }).count(), 0);

  // Stability: two panics are worth watching; the application crashes are counted apart. Its
  // sidebar entry carries the panic count as a badge.
  await page.locator('nav.side .si', { hasText: 'Stability & performance' }).click();
  await waitForValue(() => main.locator('h1').textContent(), 'System errors');
  await waitForValue(() => main.getByText('Kernel panic (auto restart): 2 times').count(), 1);
  assert.equal(await main.getByText('Worth watching: a few crashes').count(), 1);
  assert.deepEqual(await main.locator('.card.panel > .row .grow').allTextContents(), ['Counts', 'Recent', 'Crashed most']);
  assert.equal(await main.getByText('5 times').count(), 1);
  assert.deepEqual(errors, []);
});
