// The cable device pages in Chromium through the test host: an iPhone behind the stand-in daemon
// and an Android phone and a Quest behind the fake bridge tool, each read by the real commands,
// shown, added to the inventory once and turned into a stored report in the phone layout.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { atEnd, fakeAdb, navigateInPage, openAppFor, startBrowser, startStandIn, waitForValue } from './support.mjs';

let browser;

before(async () => {
  browser = await startBrowser({ locale: 'en-US' });
});

after(async () => {
  await browser?.stop();
});

// Reading a device takes two sessions under TLS with the stand-in, which a busy machine slows.
const READ_MS = 60_000;

const iphone = {
  device_id: 5,
  udid: '00008120-001A2D3C0E88802E',
  values: {
    '': {
      DeviceName: "Lan's iPhone",
      ProductType: 'iPhone15,2',
      ProductVersion: '17.5',
      SerialNumber: 'F2LXK2ABCD12',
      InternationalMobileEquipmentIdentity: '356789012345678',
      WiFiAddress: 'a4:83:e7:0b:1c:2d',
      BluetoothAddress: 'a4:83:e7:0b:1c:2e',
      ModelNumber: 'MQ0E3',
      RegionInfo: 'VN/A',
      UniqueDeviceID: '00008120-001A2D3C0E88802E',
    },
    'com.apple.disk_usage': { TotalDiskCapacity: 127989493760, AmountDataAvailable: 118450000000 },
  },
  battery: { DesignCapacity: 3200, AppleRawMaxCapacity: 2861, CycleCount: 412, CurrentCapacity: 64, IsCharging: true },
};

const PHONE = 'R5CX12ABCDE';
const QUEST = '2G0YC1ZF8B0123';
const shell = {
  [PHONE]: {
    'getprop ro.product.manufacturer': 'samsung\n',
    'getprop ro.product.model': 'SM-S928B\n',
    'getprop ro.product.marketname': 'Galaxy S24 Ultra\n',
    'getprop ro.build.version.release': '14\n',
    'getprop ro.build.version.sdk': '34\n',
    'getprop ro.build.version.security_patch': '2024-05-01\n',
    'getprop ro.serialno': `${PHONE}\n`,
    'dumpsys battery': 'Current Battery Service state:\n  USB powered: true\n  status: 2\n  health: 2\n  level: 76\n  temperature: 312\n  mSavedBatteryAsoc: [92]\n',
    "dumpsys account | grep -E 'Account \\{name='": '    Account {name=an.nguyen@gmail.com, type=com.google}\n',
  },
  [QUEST]: {
    'getprop ro.product.manufacturer': 'Oculus\n',
    'getprop ro.product.model': 'Quest 3\n',
    'getprop ro.build.version.release': '12\n',
    'getprop ro.build.version.sdk': '32\n',
    'getprop ro.serialno': `${QUEST}\n`,
    "dumpsys OVRRemoteService | grep 'Paired device:'":
      '  Paired device: 2C:26:17:AA:00:02, Type: Left, Serial Number: 1WMHLA, Battery: 85%, Firmware: 1.9.1, ExternalStatus: CONNECTED\n',
    'dumpsys battery': 'Current Battery Service state:\n  health: 2\n  level: 100\n  temperature: 250\n',
  },
};

async function plugDevices(t) {
  const standIn = await startStandIn({ devices: [iphone] });
  atEnd(t, () => standIn.stop());
  const adb = await fakeAdb();
  atEnd(t, () => adb.remove());
  await adb.answer(['devices'], `List of devices attached\n${PHONE}\tdevice\n${QUEST}\tdevice\n\n`);
  await adb.answer(
    ['devices', '-l'],
    `List of devices attached\n${PHONE} device usb:1-1 model:SM_S928B\n${QUEST} device usb:1-2 model:Quest_3\n`,
  );
  for (const [serial, answers] of Object.entries(shell)) {
    for (const [command, out] of Object.entries(answers)) await adb.answer(['-s', serial, 'shell', command], out);
  }
  return { usbmuxd_socket: standIn.socket, adb_environment: { ANDROID_HOME: adb.sdk } };
}

const stored = (page, key) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? '[]'), key);
const cardOf = (page, model) => page.locator('section.card', { has: page.locator('b', { hasText: model }) });

test('plugged devices are shown, kept in the inventory once each, and a phone becomes a stored report', async (t) => {
  const inspection = await plugDevices(t);
  const { page, calls, errors } = await openAppFor(t, browser, { settings: { lang: 'en', theme: 'system' }, inspection });

  await navigateInPage(page, 'iosdev');
  await page.getByRole('heading', { name: 'Check phones & iPads', level: 1 }).waitFor();
  await page.getByText('Devices read here were added to the inventory list (3).').waitFor({ timeout: READ_MS });
  for (const model of ['iPhone 14 Pro', 'Galaxy S24 Ultra (SM-S928B)', 'Meta Quest 3']) {
    await cardOf(page, model).waitFor();
  }
  const iphoneCard = cardOf(page, 'iPhone 14 Pro');
  assert.match(await iphoneCard.textContent(), /iOS 17\.5 · Lan's iPhone · Serial F2LX••••D12.*Battery health 89\.4%/);
  assert.match(await page.locator('main').textContent(), /1 Google \/ Samsung account\(s\) still signed in/);
  const keys = async () => (await stored(page, 'pralix.stock.v1')).map((e) => e.key).sort();
  assert.deepEqual(await keys(), [QUEST, 'F2LXK2ABCD12', PHONE].sort());

  // The headsets page reads no iPhone and shows the headset alone; its entry replaces the one kept.
  const iosReads = calls.filter((c) => c.cmd === 'ios_devices').length;
  await navigateInPage(page, 'vrdev');
  await page.getByRole('heading', { name: 'VR headsets (Meta Quest)', level: 1 }).waitFor();
  await cardOf(page, 'Meta Quest 3').waitFor({ timeout: READ_MS });
  await page.getByText('Left controller').waitFor();
  assert.equal(await cardOf(page, 'Galaxy S24 Ultra (SM-S928B)').count(), 0);
  assert.equal(calls.filter((c) => c.cmd === 'ios_devices').length, iosReads);
  assert.deepEqual(await keys(), [QUEST, 'F2LXK2ABCD12', PHONE].sort());

  // Both readings end before the report is made: the host is stopped with the test, and a
  // reading still running then would outlive it.
  await navigateInPage(page, 'iosdev');
  await page.locator('.scan-dot').waitFor({ state: 'detached', timeout: READ_MS });
  await cardOf(page, 'iPhone 14 Pro').getByRole('button', { name: 'Create report' }).click();
  await page.locator('.res-phone').waitFor();
  await page.getByText('iCloud Activation Lock').waitFor();
  assert.equal(await page.locator('.topbar .ttl').textContent(), 'Check result');
  const reports = await stored(page, 'pralix.reports.v1');
  assert.deepEqual(
    reports.map((r) => [r.purpose, r.device.platform, r.device.model, r.device.os_version, r.device.disks[0]?.total_gb]),
    [['buy', 'ios', 'iPhone 14 Pro', 'iOS 17.5', 128]],
  );
  await waitForValue(() => errors.map(String), [], 'page errors');
});

test('a device read too little offers no report, and a serial of any length stays inside its card', async (t) => {
  const long = 'R'.repeat(10_000);
  const adb = await fakeAdb();
  atEnd(t, () => adb.remove());
  await adb.answer(['devices'], `List of devices attached\nSILENT1\tdevice\n${long}\tunauthorized\n`);
  await adb.answer(['devices', '-l'], `List of devices attached\nSILENT1 device usb:1-1 model:SM_S928B\n`);
  // A phone that gives its serial and nothing else: no battery, no storage, no account reply.
  await adb.answer(['-s', 'SILENT1', 'shell', 'getprop ro.serialno'], `${long}\n`);
  const { page, errors } = await openAppFor(t, browser, {
    settings: { lang: 'en', theme: 'system' },
    inspection: { adb_environment: { ANDROID_HOME: adb.sdk } },
  });

  for (const size of [{ width: 1100, height: 720 }, { width: 900, height: 600 }]) {
    await page.setViewportSize(size);
    await navigateInPage(page, 'iosdev');
    const card = page.locator('section.card.row', { has: page.getByRole('button', { name: 'Create report' }) });
    await card.waitFor({ timeout: READ_MS });
    assert.equal(await card.getByRole('button', { name: 'Create report' }).isDisabled(), true);
    assert.match(await card.textContent(), /Battery couldn't be read.*Too little could be read to make a report\./);
    await page.getByText("Signed-in accounts couldn't be read.").waitFor();
    await page.getByText(`Android · ${long}`).waitFor();
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, document.querySelector('main').scrollWidth]);
    assert.deepEqual(widths.map((w) => w <= size.width), [true, true], `page widths ${widths} at ${size.width}`);
  }
  assert.deepEqual(await stored(page, 'pralix.reports.v1'), []);
  await waitForValue(() => errors.map(String), [], 'page errors');
});
