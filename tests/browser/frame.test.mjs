// The application frame in Chromium, through the test host: the sidebar and routing, Back and
// Forward, a page whose script fails to load, language, theme, stored settings, what the page
// shows when the Mac's tools are missing, and the update panel. One browser; every test has a host and a page of its own.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { crashes as fixtureCrashes, device as fixtureDevice } from './fixture_mac.mjs';
import { navigateInPage, openAppFor, SETTINGS_KEY, startBrowser, waitForValue } from './support.mjs';

let browser;

before(async () => {
  // A browser that prefers Vietnamese, the program's first language.
  browser = await startBrowser({ locale: 'vi-VN' });
});

after(async () => {
  await browser?.stop();
});

const app = (t, options) => openAppFor(t, browser, options);

const english = { lang: 'en', theme: 'system' };

// What the frame shows: the top bar's title, the selected sidebar entry, and the main area's
// headings and fold buttons in order.
function frame(page) {
  return page.evaluate(() => {
    const text = (selector) => document.querySelector(selector)?.textContent ?? null;
    const outline = [...document.querySelectorAll('main.content :is(h1, h2, button[aria-expanded])')];
    return {
      title: text('.topbar .ttl'),
      selected: text('nav.side [aria-current=page]'),
      main: outline.map((e) =>
        e.tagName === 'BUTTON'
          ? `${e.getAttribute('aria-expanded') === 'true' ? 'open' : 'closed'}: ${e.textContent}`
          : `${e.tagName}: ${e.textContent}`,
      ),
    };
  });
}

const sidebarEntry = (page, label) =>
  page.getByRole('navigation').getByRole('button', { name: label, exact: true });

describe('navigation', () => {
  const entries = {
    overview: 'Overview',
    deep: 'Device check',
    specs: 'Detailed specs',
    security: 'Locks & security',
    storage: 'Storage & USB',
    crashes: 'Stability & performance',
    iosdev: 'Check phones & iPads',
    vrdev: 'VR headsets (Meta Quest)',
    stock: 'Inventory',
    remote: 'Remote check',
    reports: 'Report & share',
    assistant: 'AI assistant',
    settings: 'Settings',
  };
  const settingsPage = [
    'H1: Settings',
    'H2: Language',
    'H2: Appearance',
    'H2: What data leaves this device',
    'H2: Version',
  ];
  const overview = ['H1: Your device', 'H2: Apps using the most', 'H2: Battery'];
  const storage = (large, apps) => [
    'H1: Storage & apps',
    ...(large ? ['open: Hide large files', 'H2: Large files'] : ['closed: Show large files']),
    ...(apps ? ['open: Hide apps', 'H2: Apps'] : ['closed: Show apps']),
    'H2: USB & external drives',
  ];
  const stability = (startup) => [
    'H1: System errors',
    ...(startup ? ['open: Hide startup', 'H2: Startup'] : ['closed: Show startup']),
    'H2: Thermals & performance',
  ];
  // Page id, the sidebar entry it selects (whose label is also the title), the main area.
  const routes = [
    ['overview', 'overview', overview],
    ['battery', 'overview', overview],
    ['deep', 'deep', ['H1: Device check', 'H2: Tests']],
    ['tests', 'deep', ['H1: Device check', 'H2: Tests']],
    ['specs', 'specs', ['H1: Detailed specs']],
    ['security', 'security', ['H1: Security', 'H2: Locks & warranty']],
    ['lock', 'security', ['H1: Security', 'H2: Locks & warranty']],
    ['storage', 'storage', storage(false, false)],
    ['large', 'storage', storage(true, false)],
    ['apps', 'storage', storage(false, true)],
    ['usb', 'storage', storage(false, false)],
    ['crashes', 'crashes', stability(false)],
    ['startup', 'crashes', stability(true)],
    ['thermal', 'crashes', stability(false)],
    ['iosdev', 'iosdev', ['H1: Check phones & iPads']],
    ['vrdev', 'vrdev', ['H1: VR headsets (Meta Quest)']],
    ['stock', 'stock', ['H1: Inventory']],
    ['remote', 'remote', ['H1: Remote check', 'H2: How it works']],
    ['reports', 'reports', ['H1: Reports', 'H2: History']],
    ['history', 'reports', ['H1: Reports', 'H2: History']],
    ['assistant', 'assistant', ['H1: AI assistant']],
    ['settings', 'settings', settingsPage],
    // No way in on a Mac, and ids that name no page at all.
    ['monitor', 'settings', settingsPage],
    ['no-such-page', 'settings', settingsPage],
  ];

  test('every page id shows its title, its sidebar entry and its page', async (t) => {
    const { page, errors } = await app(t, { settings: english });
    for (const [id, selected, main] of routes) {
      // A sidebar entry is pressed; a tab or stray id is reached the way a page's link reaches it.
      if (id in entries) {
        await sidebarEntry(page, entries[id]).click();
      } else {
        await navigateInPage(page, id);
      }
      const want = { title: entries[selected], selected: entries[selected], main };
      await waitForValue(() => frame(page), want, id);
    }
    assert.deepEqual(errors, []);
  });

  test('Overview shows the battery page below it, and the battery tab scrolls it into view', async (t) => {
    const { page } = await app(t, { settings: english });
    await page.setViewportSize({ width: 1100, height: 720 });
    const parts = () => page.evaluate(() => [...document.querySelectorAll('main.content > section')].map((s) => s.id));
    await waitForValue(parts, ['part-overview', 'part-battery']);
    // Where the battery part's heading lies against the main area's visible height.
    const battery = () =>
      page.evaluate(() => {
        const main = document.querySelector('main.content').getBoundingClientRect();
        const heading = document.querySelector('#part-battery h2').getBoundingClientRect();
        return { shown: heading.top >= main.top && heading.bottom <= main.bottom, text: document.querySelector('#part-battery h2').textContent };
      });
    assert.deepEqual(await battery(), { shown: false, text: 'Battery' });
    await navigateInPage(page, 'battery');
    await waitForValue(battery, { shown: true, text: 'Battery' });
    assert.deepEqual(await frame(page), { title: 'Overview', selected: 'Overview', main: overview });
  });

  test('Back and Forward move through the pages shown, and a new move drops Forward', async (t) => {
    const { page } = await app(t, { settings: english });
    const back = page.getByRole('button', { name: 'Back', exact: true });
    const forward = page.getByRole('button', { name: 'Forward', exact: true });
    const state = async () => [(await frame(page)).title, await back.isEnabled(), await forward.isEnabled()];
    const press = (what) =>
      what === 'Back' ? back.click() : what === 'Forward' ? forward.click() : sidebarEntry(page, what).click();
    // What is pressed, then the title and whether Back and Forward can be pressed.
    const steps = [
      [null, 'Overview', false, false],
      ['Detailed specs', 'Detailed specs', true, false],
      ['Settings', 'Settings', true, false],
      // The page already shown, chosen again, is one more entry.
      ['Settings', 'Settings', true, false],
      ['Back', 'Settings', true, true],
      ['Back', 'Detailed specs', true, true],
      ['Back', 'Overview', false, true],
      ['Forward', 'Detailed specs', true, true],
      ['Inventory', 'Inventory', true, false],
      ['Back', 'Detailed specs', true, true],
      ['Forward', 'Inventory', true, false],
    ];
    for (const [what, ...want] of steps) {
      if (what) await press(what);
      await waitForValue(state, want, `${what} to ${want[0]}`);
    }
  });
});

describe('page scripts', () => {
  test('a page whose script fails to load says so, and is drawn after Try again', async (t) => {
    const { page, errors } = await app(t, { settings: english, failFirst: '/assets/SpecsPage-' });
    await sidebarEntry(page, 'Detailed specs').click();
    const failed = page.getByRole('alert').filter({ hasText: "This page couldn't be loaded." });
    await failed.waitFor();
    await failed.getByRole('button', { name: 'Try again' }).click();
    const want = { title: 'Detailed specs', selected: 'Detailed specs', main: ['H1: Detailed specs'] };
    await waitForValue(() => frame(page), want, 'the page after Try again');
    assert.equal(await failed.count(), 0);
    assert.deepEqual(errors, []);
  });
});

describe('settings', () => {
  // The texts that follow the language: the page's heading, the top bar's title, the first
  // sidebar entry, the Back button's label and the chosen language.
  const texts = (page) =>
    page.evaluate(() => ({
      heading: document.querySelector('main h1')?.textContent,
      title: document.querySelector('.topbar .ttl')?.textContent,
      entry: document.querySelector('nav.side .si')?.textContent,
      back: document.querySelector('.topbar button')?.getAttribute('aria-label'),
      chosen: document.querySelector('[role=radio][aria-checked=true]')?.textContent,
    }));
  const vietnamese = {
    heading: 'Cài đặt',
    title: 'Cài đặt',
    entry: 'Tổng quan',
    back: 'Quay lại',
    chosen: 'Tiếng Việt',
  };
  const inEnglish = {
    heading: 'Settings',
    title: 'Settings',
    entry: 'Overview',
    back: 'Back',
    chosen: 'English',
  };

  test('the language follows the browser first, then the settings page at once', async (t) => {
    const { page } = await app(t);
    const overview = {
      title: 'Tổng quan',
      selected: 'Tổng quan',
      main: ['H1: Máy của bạn', 'H2: Ứng dụng dùng nhiều nhất', 'H2: Pin'],
    };
    await waitForValue(() => frame(page), overview);
    await sidebarEntry(page, 'Cài đặt').click();
    await waitForValue(() => texts(page), vietnamese);
    await page.getByRole('radio', { name: 'English' }).click();
    await waitForValue(() => texts(page), inEnglish);
    await page.getByRole('radio', { name: 'Tiếng Việt' }).click();
    await waitForValue(() => texts(page), vietnamese);
  });

  test('the appearance sets the theme of the document', async (t) => {
    const { page } = await app(t, { settings: english });
    await sidebarEntry(page, 'Settings').click();
    const theme = () => page.evaluate(() => document.documentElement.dataset.theme);
    // The appearance chosen, the system's, and the theme the document takes.
    const cases = [
      [null, 'light', 'light'],
      [null, 'dark', 'dark'],
      ['Light', 'dark', 'light'],
      ['Dark', 'light', 'dark'],
      ['Match system', 'light', 'light'],
      [null, 'dark', 'dark'],
    ];
    for (const [choice, system, want] of cases) {
      await page.emulateMedia({ colorScheme: system });
      if (choice) await page.getByRole('radio', { name: choice }).click();
      await waitForValue(theme, want, `${choice} on ${system}`);
    }
  });

  test('the settings are kept across a reload', async (t) => {
    const { page } = await app(t);
    await sidebarEntry(page, 'Cài đặt').click();
    await page.getByRole('radio', { name: 'English' }).click();
    await page.getByRole('radio', { name: 'Dark' }).click();
    await page.reload();
    await sidebarEntry(page, 'Settings').click();
    const kept = () =>
      page.evaluate((key) => {
        const chosen = [...document.querySelectorAll('[role=radio][aria-checked=true]')];
        return {
          stored: JSON.parse(localStorage.getItem(key)),
          theme: document.documentElement.dataset.theme,
          chosen: chosen.map((e) => e.textContent),
        };
      }, SETTINGS_KEY);
    const want = { stored: { lang: 'en', theme: 'dark' }, theme: 'dark', chosen: ['English', 'Dark'] };
    await waitForValue(kept, want);
  });
});

describe('start-up records', () => {
  const loads = [
    'device_info',
    'security_checks',
    'deep_info',
    'hardware_details',
    'win_extra',
    'system_crashes',
    'list_apps',
    'startup_items',
  ];
  const answered = (calls) => loads.map((cmd) => calls.find((c) => c.cmd === cmd && c.status) && cmd);
  const badges = (page) =>
    page.evaluate(() =>
      [...document.querySelectorAll('nav.side .si')]
        .filter((entry) => entry.querySelector('.bdg'))
        .map((entry) => entry.textContent),
    );

  test('without the Mac tools and the commands still to come, each page shows its empty state', async (t) => {
    const { page, calls, errors } = await app(t, { settings: english, withoutTools: true });
    await waitForValue(() => answered(calls), loads);
    const device = JSON.parse(calls.find((c) => c.cmd === 'device_info').text);
    const { platform, model, serial_masked, battery } = device;
    assert.deepEqual([platform, model, serial_masked, battery], ['macos', 'Mac', null, null]);
    // Every command the page calls is built; the cable check that the root polls finds no
    // device, as the host without settings finds no bridge tool.
    const unknown = () =>
      new Set(calls.filter((c) => c.status !== 200 && c.text?.startsWith('Command ')).map((c) => c.text));
    await waitForValue(() => calls.find((c) => c.cmd === 'cable_peek' && c.status)?.text, '[]');
    assert.deepEqual(unknown(), new Set());

    // Every page still to come holds its headings and fold buttons only, and no page shows an
    // error or pretends to work.
    const built = ['Overview', 'Device check', 'Detailed specs', 'Locks & security', 'Storage & USB', 'Stability & performance', 'Check phones & iPads', 'VR headsets (Meta Quest)', 'Inventory', 'Remote check', 'AI assistant'];
    const labels = await page.locator('nav.side .si').allTextContents();
    for (const label of labels.filter((l) => l !== 'Settings')) {
      await sidebarEntry(page, label).click();
      await waitForValue(() => frame(page).then((f) => f.selected), label);
      const shown = await page.evaluate(() => ({
        buttons: document.querySelectorAll('main button:not([aria-expanded])').length,
        text: document.querySelector('main').innerText,
      }));
      if (!built.includes(label)) assert.equal(shown.buttons, 0, label);
      // The locks page says "not found" of a management signal; a failed command reads "Command … not found".
      assert.doesNotMatch(shown.text, /command \S+ not found|\bnull\b|undefined|NaN/i, label);
    }
    assert.equal(await page.locator('.app.shell').getAttribute('class'), 'app shell mac');
    assert.deepEqual(await badges(page), []);
    assert.equal(await page.locator('nav.side .brand .cap').textContent(), 'No report yet');

    // Refresh asks all eight again; the page stays as it was.
    const before = calls.length;
    await page.getByRole('button', { name: 'Read again' }).click();
    await waitForValue(() => answered(calls.slice(before)), loads);
    assert.deepEqual(await badges(page), []);
    assert.deepEqual(errors, []);
  });

  test('the sidebar badges come from the records loaded at start', async (t) => {
    // A battery to replace and three kernel panics.
    const device = {
      ...fixtureDevice,
      disks: [],
      battery: { ...fixtureDevice.battery, health_pct: 69.9, cycles: 1210, charge_pct: 80, os_reported_pct: 70, grade: 'replace' },
    };
    const check = (id, status) => ({ id, status, detail: '', source: 'csrutil' });
    const crashes = { ...fixtureCrashes, system: 3, app: 0, recent: [], top_apps: [] };
    const { page } = await app(t, {
      settings: english,
      canned: {
        device_info: { ok: device },
        // SIP off and MDM enrolled count; a firewall that is off and Activation Lock do not.
        security_checks: {
          ok: [
            check('sip', 'off'),
            check('mdm', 'warn'),
            check('firewall', 'off'),
            check('activation_lock', 'warn'),
          ],
        },
        system_crashes: { ok: crashes },
      },
    });
    await waitForValue(() => badges(page), ['Overview!', 'Locks & security2', 'Stability & performance3']);
  });
});

describe('update panel', () => {
  const offer = { rid: 7, version: '0.4.0', body: 'Faster scans', date: '2025-03-01T10:00:00Z', rawJson: {} };
  const panel = (page) =>
    page.evaluate(() => document.querySelector('main [role=group][aria-live=polite]')?.innerText);
  const pill = (page) => page.getByRole('button', { name: 'Update 0.4.0' });

  // The settings page after one press of the check button, with the updater's canned answers.
  async function afterCheck(t, canned) {
    const opened = await app(t, { settings: english, canned });
    await sidebarEntry(opened.page, 'Settings').click();
    await opened.page.getByRole('button', { name: 'Check for updates' }).click();
    return opened;
  }

  test('a check tells an answer of nothing newer from a failed one', async (t) => {
    // The updater's answer, the panel's text, whether the top bar offers the update.
    const cases = [
      [{ ok: null }, "Check for updates\nYou're up to date.", false],
      [{ error: 'manifest: not HTTPS' }, 'Check for updates\nUpdate failed, try later.', false],
      [{ ok: { rid: 7 } }, 'Check for updates\nUpdate failed, try later.', false],
      [{ ok: offer }, 'Version 0.4.0 available\nUpdate & restart', true],
    ];
    for (const [check, text, offered] of cases) {
      const { page } = await afterCheck(t, { 'plugin:updater|check': check });
      await waitForValue(() => panel(page), text, JSON.stringify(check));
      assert.equal(await pill(page).count(), offered ? 1 : 0, JSON.stringify(check));
    }
  });

  test('the top bar offers a found update and leads to the settings', async (t) => {
    const { page } = await app(t, { settings: english, canned: { 'plugin:updater|check': { ok: offer } } });
    await pill(page).click();
    await waitForValue(() => frame(page).then((f) => f.title), 'Settings');
  });

  test('installing shows the download in percent, then restarts', async (t) => {
    const events = [
      { event: 'Started', data: { contentLength: 400 } },
      { event: 'Progress', data: { chunkLength: 100 } },
      { event: 'Progress', data: { chunkLength: 200 } },
      { event: 'Finished' },
    ];
    const { page, calls } = await afterCheck(t, {
      'plugin:updater|check': { ok: offer },
      'plugin:updater|download_and_install': { events: { onEvent: events }, ok: null },
      'plugin:process|restart': { ok: null },
    });
    await page.getByRole('button', { name: 'Update & restart' }).click();
    await waitForValue(() => panel(page), 'Downloading… 75%');
    const last = () => calls.filter((c) => c.cmd.startsWith('plugin:')).slice(-2);
    const order = ['plugin:updater|download_and_install', 'plugin:process|restart'];
    await waitForValue(() => last().map((c) => c.cmd), order);
    const [install, restart] = last();
    assert.deepEqual([typeof install.args.onEvent, install.args.rid, restart.args], ['number', 7, {}]);
  });

  test('a refused install shows the failure', async (t) => {
    const { page } = await afterCheck(t, {
      'plugin:updater|check': { ok: offer },
      'plugin:updater|download_and_install': { error: 'the signature does not match' },
    });
    await page.getByRole('button', { name: 'Update & restart' }).click();
    await waitForValue(() => panel(page), 'Check for updates\nUpdate failed, try later.');
  });
});
