// The maker's web service in Chromium, through the test host, with the service played by the test:
// a stored report shared as a link with its QR code and copy button, a remote request made by the
// buyer and looked up by the seller, and one question to the assistant with a listing picture.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { m1ProReport, REPORTS_KEY } from './fixture_mac.mjs';
import { openAppFor, playService, startBrowser, waitForValue } from './support.mjs';

let browser;

before(async () => {
  browser = await startBrowser({ locale: 'en-US' });
});

after(async () => {
  await browser?.stop();
});

// The stored report, with the serial among its rows.
const macReport = {
  ...m1ProReport,
  details: { ...m1ProReport.details, sections: [{ id: 'system', rows: [{ key: 'd.serial', value: 'C02Z••••D6T' }] }] },
};

function app(t, reports = []) {
  return openAppFor(t, browser, {
    settings: { lang: 'en', theme: 'light' },
    canned: { cable_peek: { ok: [] } },
    prepare: (page) =>
      page.addInitScript(
        ([key, value]) => localStorage.getItem(key) ?? localStorage.setItem(key, value),
        [REPORTS_KEY, JSON.stringify(reports)],
      ),
  });
}

const sidebar = (page, label) => page.getByRole('navigation').getByRole('button', { name: label, exact: true });
const stored = (page, key) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? 'null'), key);

describe('the web service', () => {
  test('shares a stored report as a link, a QR code and a copied address', async (t) => {
    const { page, host, calls, errors } = await app(t, [macReport]);
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: host.origin });
    const link = { id: 'k3J9', url: 'https://pralix.app/r/k3J9', expiresAt: '2099-01-01T00:00:00.000Z' };
    const requests = await playService(page, host.origin, () => ({ status: 201, body: link }));

    await sidebar(page, 'Report & share').click();
    await page.getByRole('button', { name: 'View', exact: true }).click();
    const card = page.locator('aside section').last();
    await card.getByRole('button', { name: 'Share 7-day link' }).click();
    await card.getByText('Link ready').waitFor();

    assert.equal(requests.length, 1);
    const [upload] = requests;
    assert.equal(upload.method, 'POST');
    assert.equal(upload.path, '/api/r');
    assert.equal(upload.headers['content-type'], 'application/json');
    assert.equal(upload.headers.cookie, undefined);
    assert.deepEqual(Object.keys(upload.body), [
      'v', 'lang', 'reportId', 'title', 'grade', 'score', 'subtitle', 'scoreNote', 'alerts', 'groups', 'specs', 'footer',
    ]);
    assert.equal(upload.body.title, 'Works well, SIP is off');
    assert.equal(upload.body.footer, 'Serial C02Z••••D6T · ZR-MAC00001');
    assert.deepEqual((await stored(page, REPORTS_KEY))[0].share, link);

    // The QR code is made at twice its 150 px, and the link is copied.
    const qr = card.locator('img');
    await waitForValue(() => qr.evaluate((img) => [img.naturalWidth, img.clientWidth, img.alt]), [300, 150, link.url]);
    assert.equal(await card.getByRole('textbox', { name: 'Link ready' }).inputValue(), link.url);
    await card.getByRole('button', { name: 'Copy link' }).click();
    await card.getByRole('button', { name: 'Copied' }).waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link.url);

    // This computer runs Linux, which has no AirDrop: once its device record is in, the button
    // says so and asks nothing.
    await waitForValue(() => calls.some((c) => c.cmd === 'device_info' && c.status === 200), true, 'the device record');
    await card.getByRole('button', { name: 'AirDrop' }).click();
    await card.getByText("AirDrop isn't available on this computer.").waitFor();
    assert.equal(calls.some((c) => c.cmd === 'share_airdrop'), false);
    assert.equal(requests.length, 1);
    assert.deepEqual(errors, []);
  });

  test('makes a remote request for the buyer and finds it for the seller', async (t) => {
    const { page, host, errors } = await app(t);
    const request = { code: 'K7Q2XM', url: 'https://pralix.app/q/K7Q2XM', token: 'tok/en+1' };
    const status = { code: 'K7Q2XM', status: 'waiting', expired: false, note: 'MacBook Air M2', createdAt: '2025-06-01T08:00:00.000Z' };
    const requests = await playService(page, host.origin, (call) =>
      call.method === 'POST' ? { status: 200, body: request } : { status: 200, body: status },
    );

    await sidebar(page, 'Remote check').click();
    const main = page.locator('main.content');
    await main.getByRole('textbox', { name: 'Which device? (optional)' }).fill(' MacBook Air M2 ');
    await main.getByRole('button', { name: 'Create code' }).click();
    await main.getByText('Code for the seller · MacBook Air M2').waitFor();
    await main.getByText('Waiting for the seller').waitFor();
    // The card shows the created request at once; its first status poll may land just after.
    await waitForValue(
      () => requests.map((r) => [r.method, r.path, r.body]),
      [
        ['POST', '/api/req', { note: ' MacBook Air M2 ', lang: 'en' }],
        ['GET', '/api/req/K7Q2XM?t=tok%2Fen%2B1', null],
      ],
      'the request and its first status poll',
    );
    const kept = await stored(page, 'pralix.reqs.v1');
    assert.deepEqual([kept.length, kept[0].code, kept[0].note], [1, 'K7Q2XM', 'MacBook Air M2']);

    // The seller types the code in lower case with a dash; it is looked up without the token.
    const code = main.getByRole('textbox', { name: 'Request code' });
    await code.pressSequentially('k7q-2xm');
    assert.equal(await code.inputValue(), 'K7Q2XM');
    await code.press('Enter');
    await main.getByText('Request found').waitFor();
    // The buyer's card polls every 10 s, so a status poll may come after the lookup.
    const lookups = requests.filter((r) => !r.path.includes('?t='));
    assert.deepEqual(lookups.at(-1).path, '/api/req/K7Q2XM');
    const startCheck = main.getByRole('button', { name: 'Start the check' });
    await waitForValue(() => startCheck.isEnabled(), true, 'starts once the device is read');
    await startCheck.click();
    await waitForValue(() => page.locator('.topbar .ttl').textContent(), 'Buying used');
    assert.deepEqual(errors, []);
  });

  test('asks the assistant one question and sends a listing picture shrunk to 1400 px', async (t) => {
    const { page, host, errors } = await app(t, [macReport]);
    const requests = await playService(page, host.origin, (call) =>
      call.body.mode === 'ask'
        ? { status: 200, body: { result: 'The battery is fine.\nCheck the SIP state.' } }
        : { status: 200, body: { result: { summary: 'One claim differs', items: [{ claim: '32 GB', measured: '16 GB', verdict: 'mismatch' }] } } },
    );

    await sidebar(page, 'AI assistant').click();
    const main = page.locator('main.content');
    await main.getByRole('button', { name: 'I agree, continue' }).click();
    assert.equal(await page.evaluate(() => localStorage.getItem('pralix.aiConsent.v1')), '1');
    assert.equal(requests.length, 0);

    await main.getByRole('tab', { name: 'Ask' }).click();
    await main.getByRole('textbox').fill('Is the battery OK?');
    await main.getByRole('textbox').press('Enter');
    await main.getByText('Check the SIP state.').waitFor();
    const [ask] = requests;
    assert.equal(ask.path, '/api/ai');
    assert.deepEqual(Object.keys(ask.body), ['mode', 'report', 'question', 'history', 'installId', 'lang']);
    assert.deepEqual([ask.body.mode, ask.body.question, ask.body.history, ask.body.lang], ['ask', 'Is the battery OK?', [], 'en']);
    assert.equal(ask.body.installId, await page.evaluate(() => localStorage.getItem('pralix.install.v1')));
    assert.match(ask.body.installId, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.equal(ask.body.report.details.system, undefined);
    assert.doesNotMatch(JSON.stringify(ask.body), /C02Z/);

    // A 4000 × 3000 screenshot goes out as a 1400 × 1050 JPEG, without its data prefix.
    await main.getByRole('tab', { name: 'Compare listing' }).click();
    const png = await page.evaluate(() => {
      const canvas = document.createElement('canvas');
      canvas.width = 4000;
      canvas.height = 3000;
      canvas.getContext('2d').fillRect(0, 0, 10, 10);
      return canvas.toDataURL('image/png').split(',')[1];
    });
    await main.locator('input[type=file]').setInputFiles({ name: 'listing.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64') });
    await main.getByText('Picture attached').waitFor();
    await main.getByRole('button', { name: 'Compare with the report' }).click();
    await main.getByText('One claim differs').waitFor();
    const compare = requests.at(-1).body;
    assert.deepEqual([compare.ad, compare.imageType, compare.image.startsWith('data:')], ['', 'image/jpeg', false]);
    const size = await page.evaluate(
      (data) =>
        new Promise((resolve) => {
          const img = new Image();
          img.onload = () => resolve([img.naturalWidth, img.naturalHeight]);
          img.src = `data:image/jpeg;base64,${data}`;
        }),
      compare.image,
    );
    assert.deepEqual(size, [1400, 1050]);
    assert.deepEqual(errors, []);
  });
});
