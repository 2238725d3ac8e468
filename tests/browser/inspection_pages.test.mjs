// The security, locks and warranty, storage, large-files, applications and start-up pages in
// Chromium, through the test host, with canned readings and canned answers for every command that
// would reach outside the page (the serial, the scan, the settings panes, the file manager and the
// browser opener).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { check, details as fixtureDetails, device as fixtureDevice } from './fixture_mac.mjs';
import { openAppFor, startBrowser, waitForValue } from './support.mjs';

let browser;

before(async () => {
  browser = await startBrowser({ locale: 'en-US' });
});

after(async () => {
  await browser?.stop();
});

const english = { lang: 'en', theme: 'system' };
const GB = 1e9;

// A MacBook Air with an M2, no battery reading and a nearly full disk.
const device = {
  ...fixtureDevice,
  model: 'MacBook Air (Mac14,2)',
  cpu: 'Apple M2',
  cores: 8,
  disks: [{ ...fixtureDevice.disks[0], avail_gb: 40.1 }],
  battery: null,
  android: null,
};
const details = {
  ...fixtureDetails,
  sections: [{ id: 'storage', rows: [{ key: 'd.diskSize', value: '494 GB' }, { key: 'd.diskBus', value: 'Apple Fabric' }] }],
};
// A company Mac whose enrolment is blocked in the hosts file, with SIP off.
const checks = [
  check('activation_lock', 'detected', 'enabled'),
  check('mdm', 'warn', 'a=0;b=1;c=0;d=deviceenrollment.apple.com,mdmenrollment.apple.com;e=0;f='),
  check('sip', 'off', 'disabled'),
  check('gatekeeper', 'on'),
  check('filevault', 'off'),
  check('firewall', 'unknown'),
  check('autoupdate', 'on'),
];
const scan = {
  total_bytes: 494.4 * GB,
  free_bytes: 40.1 * GB,
  categories: [
    { id: 'apps', bytes: 61.2 * GB, partial: false },
    { id: 'caches', bytes: 8.4 * GB, partial: true },
    { id: 'trash', bytes: 0, partial: true },
    { id: 'downloads', bytes: 120 * GB, partial: false },
    { id: 'desktop', bytes: 0, partial: false },
    { id: 'documents', bytes: 14.7 * GB, partial: false },
  ],
  large_files: [
    { path: '/Users/seller/Downloads/backup.dmg', name: 'backup.dmg', bytes: 48 * GB, modified: null },
    { path: '/Users/seller/Desktop/trip.mov', name: 'trip.mov', bytes: 0.8 * GB, modified: null },
  ],
  ms: 5200,
};
const days_ago = (d) => Math.floor(Date.now() / 1000) - d * 86400;
const app = (name, bytes, last_used, over = {}) => ({
  id: `/Applications/${name}.app`,
  name,
  version: '1.0',
  publisher: null,
  bytes,
  last_used,
  installed: null,
  store: false,
  system: false,
  ...over,
});
const apps = [
  app('Safari', 0.2 * GB, days_ago(1), { system: true }),
  app('Final Cut Pro', 6 * GB, days_ago(200), { store: true, version: '10.8' }),
  app('Zoom', 0.5 * GB, days_ago(3)),
];
const startup = [
  { name: 'com.example.updater', location: 'user' },
  { name: 'com.vendor.helper', location: 'system' },
];

const canned = {
  device_info: { ok: device },
  hardware_details: { ok: details },
  security_checks: { ok: checks },
  list_apps: { ok: apps },
  startup_items: { ok: startup },
  full_serial: { ok: 'C02ZK1ABD6T' },
  storage_scan: { ok: scan },
  reveal_file: { ok: true },
  open_system: { ok: true },
  'plugin:opener|open_url': { ok: null },
};

const sidebarEntry = (page, label) => page.getByRole('navigation').getByRole('button', { name: label, exact: true });
const main = (page) => page.locator('main');
const part = (page, id) => page.locator(`#part-${id}`);
const commandsOf = (calls, name) => calls.filter((c) => c.cmd === name).map((c) => c.args);

describe('inspection pages', () => {
  test('security, then locks and warranty: the tamper banner, the signals, the serial copy and the lookup', async (t) => {
    const { page, calls, errors, host } = await openAppFor(t, browser, { settings: english, canned });
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: host.origin });
    // Its badge counts SIP off and the blocked enrolment.
    await page.getByRole('navigation').getByRole('button', { name: /^Locks & security\s*2$/ }).click();

    const security = part(page, 'security');
    const rows = () =>
      security.locator('.card.stack > .row').evaluateAll((list) =>
        list.map((row) => `${row.querySelector('.grow > div').textContent}: ${row.lastElementChild.textContent}`),
      );
    await waitForValue(rows, [
      'SIP: Off',
      'Gatekeeper: On',
      'FileVault: Off',
      'Firewall: Couldn\'t read',
      'Automatic security updates: On',
      'Operating system: macOS 14.5 Sonoma',
    ]);
    assert.equal(await security.locator('.card').first().locator('.grow > div').first().textContent(), 'Signs of tampering');

    await security.getByRole('button', { name: 'See Locks & warranty' }).click();
    const lock = part(page, 'lock');
    await waitForValue(() => lock.evaluate((e) => e.getBoundingClientRect().top < 200), true, 'scrolled to the locks page');
    const states = await lock.locator('.card.stack.gap8 > div:nth-child(2)').allTextContents();
    assert.deepEqual(states, ['Company device (DEP/MDM) — enrollment blocked', 'On']);
    const signals = await lock.locator('.stack.gap4 > .row').allInnerTexts();
    assert.deepEqual(
      signals.map((s) => s.replace(/\s+/g, ' ')),
      [
        'A · macOS reports management not found',
        'B · Apple has a company record for this device yes',
        'C · Company activation flag not found',
        'D · Hosts file blocks Apple enrollment addresses deviceenrollment.apple.com, mdmenrollment.apple.com',
        'E · Pre-login enrollment reminder file not found',
        'F · Apple management service disabled not found',
      ],
    );
    // Only the masked serial is on the page; the full one goes to the clipboard.
    assert.match(await lock.innerText(), /Serial: C02Z••••D6T/);
    assert.doesNotMatch(await main(page).innerText(), /C02ZK1ABD6T/);
    await lock.getByRole('button', { name: 'Copy serial' }).click();
    await lock.getByRole('button', { name: 'Copied' }).waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'C02ZK1ABD6T');
    await lock.getByRole('button', { name: 'Copy serial' }).waitFor();

    await lock.getByRole('button', { name: 'Open warranty lookup' }).click();
    await lock.getByRole('button', { name: 'Open Device Management' }).click();
    await lock.getByRole('button', { name: 'Open Apple Account' }).click();
    await waitForValue(() => commandsOf(calls, 'open_system'), [{ target: 'devicemgmt' }, { target: 'appleid' }]);
    const [opened] = commandsOf(calls, 'plugin:opener|open_url');
    assert.equal(new URL(opened.url).protocol, 'https:');
    assert.deepEqual(commandsOf(calls, 'full_serial'), [{}]);
    assert.deepEqual(errors, []);
  });

  test('storage and large files: a scan on request, the space by category, the size filter and reveal', async (t) => {
    const { page, calls, errors } = await openAppFor(t, browser, { settings: english, canned });
    await sidebarEntry(page, 'Storage & USB').click();
    const storage = part(page, 'storage');
    await storage.getByText('SMART · Good').waitFor();
    assert.equal(commandsOf(calls, 'storage_scan').length, 0, 'no scan before the button');

    await storage.getByRole('button', { name: 'Scan storage' }).click();
    const lines = () => storage.locator('.stack.gap12 > .stack > .row').allInnerTexts();
    await waitForValue(
      async () => (await lines()).map((l) => l.replace(/\s+/g, ' ')),
      ['Apps 61.2 GB', 'Caches ≥ 8.4 GB', 'Downloads 120 GB', 'Documents 14.7 GB', 'System & other 250 GB', 'Free 40.1 GB'],
    );
    assert.equal(await storage.locator('.pghead .eyebrow').textContent(), '454.3 GB used of 494.4 GB · 40.1 GB free');
    assert.match(await storage.innerText(), /macOS doesn't let apps read the Trash/);
    await storage.getByRole('button', { name: 'Open Trash' }).click();

    await main(page).getByRole('button', { name: 'Show large files' }).click();
    const large = part(page, 'large');
    assert.equal(await large.locator('.pghead .cap').textContent(), '2 files of 300 MB+ in your folders');
    assert.equal(await large.getByRole('button', { name: 'Scan again' }).count(), 0, 'the storage page carries the button');
    await large.getByRole('button', { name: '1 GB' }).click();
    assert.deepEqual(await large.locator('.list .nm').allTextContents(), ['backup.dmg']);
    await large.getByRole('button', { name: 'Show in Finder' }).click();
    await waitForValue(() => commandsOf(calls, 'reveal_file'), [{ path: '/Users/seller/Downloads/backup.dmg' }]);
    assert.deepEqual(commandsOf(calls, 'open_system'), [{ target: 'trash' }]);
    assert.deepEqual(errors, []);
  });

  test('applications and start-up items: unused ones picked out, a detail pane, groups by launch folder', async (t) => {
    const { page, calls, errors } = await openAppFor(t, browser, { settings: english, canned });
    await sidebarEntry(page, 'Storage & USB').click();
    await main(page).getByRole('button', { name: 'Show apps' }).click();
    const appsPart = part(page, 'apps');
    const names = () => appsPart.locator('.list .nm').allTextContents();
    await waitForValue(names, ['Final Cut Pro', 'Zoom', 'Safari']);
    await appsPart.getByRole('button', { name: 'Unused (1)' }).click();
    await waitForValue(names, ['Final Cut Pro']);
    await appsPart.getByRole('button', { name: 'All' }).click();
    await appsPart.getByRole('combobox').selectOption({ label: 'Name' });
    await waitForValue(names, ['Final Cut Pro', 'Safari', 'Zoom']);
    await appsPart.locator('.list .it').first().click();
    await appsPart.getByRole('button', { name: 'Open Applications folder' }).click();
    await waitForValue(() => commandsOf(calls, 'open_system'), [{ target: 'apps' }]);
    assert.match(await appsPart.locator('.card').innerText(), /v10\.8 · App Store/);
    const before = commandsOf(calls, 'list_apps').length;
    await appsPart.getByRole('button', { name: 'Refresh' }).click();
    await waitForValue(() => commandsOf(calls, 'list_apps').length, before + 1);
    await waitForValue(names, ['Final Cut Pro', 'Safari', 'Zoom']);

    await sidebarEntry(page, 'Stability & performance').click();
    await main(page).getByRole('button', { name: 'Show startup' }).click();
    const startupPart = part(page, 'startup');
    const groups = await startupPart.locator('.card.stack').allInnerTexts();
    assert.deepEqual(
      groups.map((g) => g.replace(/\s+/g, ' ')),
      [
        'Yours (background agents) · 1 Turn off in Login Items com.example.updater',
        'System services (LaunchDaemons) · 1 Needs admin rights · view only com.vendor.helper',
      ],
    );
    await startupPart.getByRole('button', { name: 'Open startup settings' }).click();
    await waitForValue(() => commandsOf(calls, 'open_system'), [{ target: 'apps' }, { target: 'startup' }]);
    assert.deepEqual(errors, []);
  });
});
