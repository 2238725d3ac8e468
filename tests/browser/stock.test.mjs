// The inventory page in Chromium through the test host: this computer added to the list and to
// the file on a stick played by a temporary folder in place of /Volumes, the export to Downloads,
// removing and clearing, and its Code 128 barcodes read back by a barcode decoder.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, readdir, readFile, rm, stat, truncate, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';

import { atEnd, openAppFor, startBrowser, waitForValue } from './support.mjs';

const run = promisify(execFile);

let browser;

before(async () => {
  // One device pixel to a CSS pixel, as on a plain screen: the barcodes must scan even there.
  browser = await startBrowser({ locale: 'en-US', deviceScaleFactor: 1 });
});

after(async () => {
  await browser?.stop();
});

const english = { lang: 'en', theme: 'system' };
const BOM = '\uFEFF';
const HEADER = '"Time","Model","Serial","IMEI 1","IMEI 2","MAC Wi-Fi","MAC Bluetooth","Storage (GB)","Battery (%)","OS","Model number"';

const macDevice = {
  platform: 'macos',
  model: 'MacBook Pro (Mac14,9)',
  serial_masked: 'C02X••••G5H',
  os_name: 'Darwin',
  os_version: 'macOS 14.5 Sonoma',
  cpu: 'Apple M2 Pro',
  cores: 10,
  ram_gb: 16,
  disks: [{ name: 'Macintosh HD', mount: '/', total_gb: 494.4, avail_gb: 201, kind: 'ssd' }],
  battery: { health_pct: 90.6, cycles: 312, design_wh: 70, full_wh: 63.4, charge_pct: 80, os_reported_pct: 92, grade: 'good' },
};
const ids = (own) => ({ bt_mac: '', imei: [], model_number: '', serial: '', wifi_mac: '', ...own });
const macIds = ids({ serial: 'C02XK1ZZJG5H', wifi_mac: 'a4:83:e7:01:02:03', bt_mac: 'a4:83:e7:01:02:04', model_number: 'A2681' });

// The one stick of a test, carrying a copy of the program so the inventory file may be made on it.
async function plugStick(t, name, csv) {
  const volumes = await mkdtemp(path.join(tmpdir(), 'pralix-volumes-'));
  atEnd(t, () => rm(volumes, { recursive: true, force: true }));
  const stick = path.join(volumes, name);
  await mkdir(path.join(stick, 'Pralix.app'), { recursive: true });
  if (csv !== undefined) await writeFile(path.join(stick, 'Pralix-kiem-kho.csv'), csv);
  return { stick, csv: path.join(stick, 'Pralix-kiem-kho.csv'), inspection: { file_roots: { '/Volumes': volumes } } };
}

const openInventory = async (t, options) => {
  const opened = await openAppFor(t, browser, { settings: english, ...options });
  await opened.page.getByRole('navigation').getByRole('button', { name: 'Inventory', exact: true }).click();
  await opened.page.getByRole('heading', { name: 'Inventory', level: 1 }).waitFor();
  return opened;
};

const addButton = (page) => page.getByRole('button', { name: 'Add this computer to inventory' });
const statusText = (page) => page.locator('main [role=status]').allTextContents();
const listedModels = (page) => page.locator('main tbody tr td:first-child > div:first-child').allTextContents();

describe('inventory page', () => {
  test('adds this computer to the list and the stick file, exports, removes and clears', async (t) => {
    // Another machine wrote the file first, in Vietnamese: its header and its row stay.
    const otherRow = '"2025-03-01 09:05","iMac",="C02OTHER1",,,"","",256,,"macOS 13","A2438"';
    const { csv, inspection } = await plugStick(t, 'STICK', `${BOM}"Thời điểm","Đời máy"\r\n${otherRow}\r\n`);
    const phone = {
      model: 'iPhone 13',
      os: 'iOS 17.5',
      storage_gb: 128,
      battery_pct: 86,
      ids: ids({ imei: ['356938035643809'], serial: 'F2LXK0D6' }),
      key: 'F2LXK0D6',
      at: '2025-03-01T09:00:00.000Z',
    };
    const { page, host, calls, errors } = await openInventory(t, {
      inspection,
      canned: { device_info: { ok: macDevice }, this_ids: { ok: macIds }, reveal_file: { ok: true } },
      prepare: (p) => p.addInitScript((entry) => localStorage.setItem('pralix.stock.v1', JSON.stringify([entry])), phone),
    });
    await page.getByText('USB drive found: each press also appends to STICK/Pralix-kiem-kho.csv (open it in Excel at the office).').waitFor();
    assert.deepEqual(await listedModels(page), ['iPhone 13']);

    // Twice: the stick keeps one row for this computer, and the list one entry.
    for (let press = 0; press < 2; press++) {
      await addButton(page).click();
      await waitForValue(() => calls.filter((c) => c.cmd === 'usb_stock_add' && c.status === 200).length, press + 1);
    }
    await waitForValue(() => statusText(page), ['Added, and written to the file on the USB drive: STICK/Pralix-kiem-kho.csv']);
    assert.equal(await page.locator('main section').first().getByRole('button', { name: 'Show in folder' }).count(), 0);
    assert.deepEqual(await listedModels(page), ['MacBook Pro (Mac14,9)', 'iPhone 13']);
    const lines = (await readFile(csv, 'utf8')).split('\r\n');
    assert.deepEqual(lines.slice(0, 2), [`${BOM}"Thời điểm","Đời máy"`, otherRow]);
    assert.match(
      lines[2],
      /^"\d{4}-\d\d-\d\d \d\d:\d\d","MacBook Pro \(Mac14,9\)",="C02XK1ZZJG5H",,,"a4:83:e7:01:02:03","a4:83:e7:01:02:04",494,91,"Darwin macOS 14.5 Sonoma","A2681"$/,
    );
    assert.deepEqual(lines.slice(3), ['']);
    const added = calls.find((c) => c.cmd === 'usb_stock_add');
    assert.deepEqual(
      [added.args.key, added.args.header, JSON.parse(added.text)],
      ['C02XK1ZZJG5H', HEADER, { path: '/Volumes/STICK/Pralix-kiem-kho.csv', too_large: false }],
    );

    // The export of the list to Downloads, and the folder shown.
    await mkdir(path.join(host.home, 'Downloads'));
    await page.getByRole('button', { name: 'Export Excel (CSV)' }).click();
    const saved = page.locator('main [role=status]', { hasText: 'Saved to Downloads: ' });
    await saved.waitFor();
    const [name] = await readdir(path.join(host.home, 'Downloads'));
    assert.match(name, /^Pralix-kiem-kho-\d{4}-\d\d-\d\d\.csv$/);
    assert.equal(await saved.textContent(), `Saved to Downloads: ${name}Show in folder`);
    const exported = (await readFile(path.join(host.home, 'Downloads', name), 'utf8')).split('\r\n');
    assert.deepEqual([exported[0], exported[1], exported[3]], [`${BOM}${HEADER}`, lines[2], '']);
    assert.match(exported[2], /,"iPhone 13",="F2LXK0D6",="356938035643809",,"","",128,86,"iOS 17.5",$/);
    await saved.getByRole('button', { name: 'Show in folder' }).click();
    await waitForValue(
      () => calls.filter((c) => c.cmd === 'reveal_file').map((c) => c.args.path),
      [path.join(host.home, 'Downloads', name)],
    );

    // Remove one; clearing the rest asks first.
    await page.locator('main tbody tr', { hasText: 'iPhone 13' }).getByRole('button', { name: 'Remove' }).click();
    await waitForValue(() => listedModels(page), ['MacBook Pro (Mac14,9)']);
    await page.getByRole('button', { name: 'Clear list' }).click();
    assert.deepEqual(await listedModels(page), ['MacBook Pro (Mac14,9)']);
    await page.getByRole('button', { name: 'Click again to clear all' }).click();
    await page.getByText('No devices yet. Plug in a phone, iPad or headset, or press Add this computer above.').waitFor();
    assert.equal(await page.evaluate(() => localStorage.getItem('pralix.stock.v1')), '[]');
    // Only the export was handed to the file manager, never the stick's file.
    assert.ok(!calls.some((c) => c.cmd === 'reveal_file' && c.args.path.startsWith('/Volumes/')));
    assert.deepEqual(errors, []);
  });

  test('adds nothing when this computer reports no serial, and leaves the stick file alone', async (t) => {
    const content = `${BOM}${HEADER}\r\n`;
    const { csv, inspection } = await plugStick(t, 'SPARE', content);
    // This build's own machine ids: no serial without the Mac's tools.
    const { page, calls, errors } = await openInventory(t, { inspection, withoutTools: true });
    await waitForValue(() => calls.some((c) => c.cmd === 'this_ids' && c.status === 200), true);
    await addButton(page).click();
    await waitForValue(() => statusText(page), ['Not added: this computer reports no serial number to identify it by.']);
    assert.equal(await addButton(page).isEnabled(), true);
    assert.deepEqual(await listedModels(page), []);
    assert.equal(calls.filter((c) => c.cmd === 'usb_stock_add').length, 0);
    assert.equal(await readFile(csv, 'utf8'), content);
    assert.deepEqual(errors, []);
  });

  test('says that a stick file too large to update was left as it is', async (t) => {
    const { csv, inspection } = await plugStick(t, 'STICK', `${BOM}${HEADER}\r\n`);
    await truncate(csv, 4 * 1024 * 1024 + 1); // sparse: over the bound, and no disk spent
    const { page, calls, errors } = await openInventory(t, {
      inspection,
      canned: { device_info: { ok: macDevice }, this_ids: { ok: macIds } },
    });
    await page.getByText('USB drive found: each press also appends to STICK/Pralix-kiem-kho.csv').waitFor();
    await addButton(page).click();
    await waitForValue(() => statusText(page), [
      'Added to the list below, but the inventory file on the USB drive is too large to update. Move it off the drive, and the next press starts a new one.',
    ]);
    assert.deepEqual(await listedModels(page), ['MacBook Pro (Mac14,9)']);
    assert.deepEqual(JSON.parse(calls.find((c) => c.cmd === 'usb_stock_add').text), { path: null, too_large: true });
    assert.equal((await stat(csv)).size, 4 * 1024 * 1024 + 1);
    assert.deepEqual(errors, []);
  });

  test('writes a serial that a spreadsheet would compute as text, and the stick finds its row again', async (t) => {
    const { csv, inspection } = await plugStick(t, 'STICK');
    const serial = '=cmd|" /c calc"!A1';
    const { page, calls, errors } = await openInventory(t, {
      inspection,
      canned: { device_info: { ok: macDevice }, this_ids: { ok: ids({ serial }) } },
    });
    for (let press = 0; press < 2; press++) {
      await addButton(page).click();
      await waitForValue(() => calls.filter((c) => c.cmd === 'usb_stock_add' && c.status === 200).length, press + 1);
    }
    const lines = (await readFile(csv, 'utf8')).split('\r\n');
    assert.deepEqual([lines[0], lines.length], [`${BOM}${HEADER}`, 3]);
    assert.match(lines[1], /^"[^"]*","MacBook Pro \(Mac14,9\)","'=cmd\|"" \/c calc""!A1",,,/);
    assert.deepEqual(errors, []);
  });

  test('draws Code 128 barcodes that a decoder reads from the screen as the same text', async (t) => {
    const pictures = await mkdtemp(path.join(tmpdir(), 'pralix-barcodes-'));
    atEnd(t, () => rm(pictures, { recursive: true, force: true }));
    // Every printable character once, spread over values of 16, 20, 28 and 31 characters in a
    // mixed order (37 is prime to 95), so that any two symbols of the table swapped show.
    const printable = Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i));
    const mixed = printable.map((_, i) => printable[(i * 37 + 5 * 37) % 95]).join('');
    const values = [];
    for (const [start, length] of [[0, 16], [16, 20], [36, 28], [64, 31]]) values.push(mixed.slice(start, start + length));
    assert.equal(new Set(values.join('')).size, 95);
    const [serial, ...imeis] = [...values, 'IMEI–7é'];
    const { page } = await openInventory(t, {
      canned: { device_info: { ok: macDevice }, this_ids: { ok: ids({ serial, imei: imeis }) } },
      prepare: (p) => p.setViewportSize({ width: 1700, height: 1000 }),
    });
    const card = page.locator('main section', { hasText: 'Identifiers (inventory)' });
    await card.waitFor();
    const barcodes = card.getByRole('img');
    assert.deepEqual(await barcodes.evaluateAll((all) => all.map((e) => e.getAttribute('aria-label'))), values);
    await page.evaluate(() => document.fonts.ready);
    for (const [i, want] of values.entries()) {
      const file = path.join(pictures, `code${i}.png`);
      await barcodes.nth(i).screenshot({ path: file });
      const { stdout } = await run('zbarimg', ['--raw', '-q', file]);
      assert.equal(stdout.replace(/\n$/, ''), want, `value ${i} of ${want.length} characters`);
    }
    // A character outside the barcode's set: the text and its copy button, no barcode.
    const last = card.locator(':scope > .stack').last();
    assert.equal(await last.textContent(), `IMEI 4${imeis[3]}Copy`);
    assert.equal(await last.getByRole('img').count(), 0);

    // Two pixels a module at every size: a barcode gives up its indent where it needs the room,
    // and where its card is narrower still its own box scrolls sideways, never the main area.
    const boxes = () =>
      page.evaluate(() => {
        const main = document.querySelector('main.content');
        const shown = [...document.querySelectorAll('main .barcode-box')].map((box) => {
          const image = box.querySelector('svg').getBoundingClientRect();
          return {
            width: Math.round(image.width),
            indent: Math.round(image.left - box.getBoundingClientRect().left),
            room: box.clientWidth,
            scrolls: box.scrollWidth > box.clientWidth,
          };
        });
        return { mainScrolls: main.scrollWidth > main.clientWidth, shown };
      });
    const widths = [231, 275, 363, 396].map((modules) => 2 * modules);
    for (const size of [{ width: 1700, height: 1000 }, { width: 1100, height: 720 }, { width: 900, height: 600 }]) {
      await page.setViewportSize(size);
      const { mainScrolls, shown } = await boxes();
      assert.equal(mainScrolls, false, `${size.width} px`);
      assert.deepEqual(
        shown,
        shown.map(({ room }, i) => ({
          width: widths[i],
          indent: Math.max(0, Math.min(140, room - widths[i])),
          room,
          scrolls: widths[i] > room,
        })),
        `${size.width} px`,
      );
      if (size.width === 900) assert.deepEqual(shown.map((b) => b.scrolls), [false, false, true, true]);
      if (size.width === 1700) assert.deepEqual(shown.map((b) => b.indent), [140, 140, 140, 140]);
    }
  });
});
