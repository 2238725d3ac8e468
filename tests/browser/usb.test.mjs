// The USB drives page in Chromium through the test host, on a stick played by a temporary folder:
// the system reader reports it mounted under /Volumes, and the drive tests write into the folder.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { navigateInPage, openAppFor, startBrowser, waitForValue } from './support.mjs';

const MiB = 1024 * 1024;

let browser;
let volumes;

before(async () => {
  browser = await startBrowser({ locale: 'en-US' });
  volumes = await mkdtemp(path.join(tmpdir(), 'pralix-volumes-'));
});

after(async () => {
  await browser?.stop();
  await rm(volumes, { recursive: true, force: true });
});

// A stick with 6 MiB to test once the test's reserve of 64 MiB is kept free, holding a photo.
async function plugStick() {
  const stick = path.join(volumes, 'STICK');
  await mkdir(stick);
  await writeFile(path.join(stick, 'photo.jpg'), 'mine');
  return {
    stick,
    inspection: {
      file_roots: { '/Volumes': volumes },
      system: {
        disks: [
          { name: 'Macintosh HD', mount: '/', file_system: 'apfs', total_bytes: 494e9, available_bytes: 201e9 },
          {
            name: 'STICK',
            mount: '/Volumes/STICK',
            file_system: 'exfat',
            total_bytes: 64e9,
            available_bytes: 70 * MiB,
            removable: true,
          },
        ],
      },
    },
  };
}

describe('USB drives page', () => {
  test('verifies a stick to its end, refuses its speed test for lack of room and keeps its files', async (t) => {
    const { stick, inspection } = await plugStick();
    const { page, calls, errors } = await openAppFor(t, browser, {
      settings: { lang: 'en', theme: 'system' },
      inspection,
    });
    await navigateInPage(page, 'usb');
    const card = page.locator('#part-usb .card', { hasText: '/Volumes/STICK' });
    await assert.doesNotReject(card.waitFor());
    assert.equal(
      await card.locator('.cap').first().textContent(),
      '/Volumes/STICK · EXFAT · claims 64 GB · free 73 MB',
    );

    await card.getByRole('button', { name: 'Measure speed' }).click();
    await card.getByText('Too little free space to measure.').waitFor();

    await card.getByRole('button', { name: 'Verify real capacity' }).click();
    await card.getByText(/^Fill 73 MB of free space, then read back \(~1 min\)/).waitFor();
    await card.getByRole('button', { name: 'Start verification' }).click();
    await card.getByText('Real capacity, not a fake').waitFor();
    assert.match(await card.textContent(), /Wrote and read back 6 MB correctly\./);

    const lists = () => calls.filter((c) => c.cmd === 'usb_list' && c.status === 200).length;
    await waitForValue(lists, 2, 'the volumes are read again once the test ends');
    assert.deepEqual(await readdir(stick), ['photo.jpg']);
    assert.deepEqual(errors, []);
  });
});
