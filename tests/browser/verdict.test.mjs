// The verdict of a guided check for a buyer in Chromium, through the test host: on a host without
// the Mac tools, where this machine's own readings of the locks, the disk's health and the crash
// log cannot be made, the result calls none of them fine and warns the buyer, in both languages;
// on the fixture Mac, where everything is read, it is what it always was. The benchmark is
// canned on both: it scores nothing and would load every core of a shared machine.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { canned as fixtureMac } from './fixture_mac.mjs';
import { navigateInPage, openAppFor, playService, startBrowser, waitForValue } from './support.mjs';

let browser;

before(async () => {
  browser = await startBrowser({
    args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
  });
});

after(async () => {
  await browser?.stop();
});

const bench = { disk_write_mbs: 2100, disk_read_mbs: 2800, cpu_single: 1400, cpu_multi: 9100, threads: 12, cpu_sustain_pct: 97 };

const TEXTS = {
  en: {
    start: 'Start (~6 min)',
    buy: 'Buying used',
    result: 'Check result',
    share: 'Share 7-day link',
    goodAll: 'Device is in good shape, nothing to flag',
    unread: /^Couldn't be read: Activation Lock, MDM \/ DEP, .*\. No problems found in the rest\.$/,
    note: "Some readings couldn't be made.",
    mdmUnknown:
      "Company management (DEP/MDM) couldn't be read: before paying, ask the seller whether this Mac belongs to a company.",
    alUnknown:
      "Activation Lock couldn't be read: before paying, have the seller turn off Find My and sign out of their Apple Account.",
  },
  vi: {
    start: 'Bắt đầu (~6 phút)',
    buy: 'Mua máy cũ',
    result: 'Kết quả kiểm tra',
    share: 'Chia sẻ link 7 ngày',
    goodAll: 'Máy tốt, không có lỗi cần lưu ý',
    unread: /^Chưa đọc được: Khoá kích hoạt, MDM \/ DEP, .*\. Các mục còn lại không thấy vấn đề gì\.$/,
    note: 'Một số mục chưa đọc được.',
    mdmUnknown:
      'Không đọc được tình trạng quản lý doanh nghiệp (DEP/MDM): trước khi trả tiền, hãy hỏi người bán xem chiếc Mac này có thuộc về một công ty nào không.',
    alUnknown:
      'Không đọc được Khoá kích hoạt: trước khi trả tiền, hãy nhờ người bán tắt Tìm (Find My) và đăng xuất khỏi Tài khoản Apple của họ.',
  },
};

// Runs a check for my device from the device check page, skips every hands-on test (first of the
// answer buttons) and says the result is for buying used; resolves on the result page.
async function checkForBuyer(page, texts) {
  const main = page.locator('main.content');
  const heading = () => main.locator('h2.h1').first().textContent();
  await navigateInPage(page, 'deep');
  const start = main.getByRole('button', { name: texts.start });
  await start.and(page.locator(':enabled')).waitFor();
  await start.click();
  for (let answered = 0; ; answered++) {
    const step = main.locator(':is(.answers, .pp-grid)').first();
    await step.waitFor();
    if (await step.evaluate((e) => e.classList.contains('pp-grid'))) break;
    assert.ok(answered < 6, 'at most six hands-on tests');
    const title = await heading();
    await step.locator('button').first().click();
    await page.waitForFunction((was) => document.querySelector('main.content h2.h1')?.textContent !== was, title);
  }
  await main.getByRole('button', { name: new RegExp(`^${texts.buy}`) }).click();
  await page.locator('.topbar .ttl', { hasText: texts.result }).waitFor();
}

// What the result page shows of the verdict, the report it stored, and the title and warnings of
// the report it shares.
async function verdict(page, requests, texts) {
  const main = page.locator('main .res-main');
  const shown = await main.evaluate((e) => ({
    headline: e.querySelector('h1')?.textContent,
    gauge: e.querySelector('svg circle:last-child')?.getAttribute('stroke'),
    letter: e.querySelector('svg + div > span')?.style.color,
    note: e.querySelector('.res-unread')?.textContent ?? null,
    warnings: [...e.querySelectorAll('.card.warn')].map((c) => c.textContent),
  }));
  const [stored] = await page.evaluate(() => JSON.parse(localStorage.getItem('pralix.reports.v1')));
  await page.locator('aside').getByRole('button', { name: texts.share }).click();
  await waitForValue(() => requests.filter((r) => r.path === '/api/r').length, 1, 'one share upload');
  const upload = requests.find((r) => r.path === '/api/r');
  return { ...shown, alerts: stored.alerts, shared: { title: upload.body.title, alerts: upload.body.alerts } };
}

const link = { id: 'k3J9', url: 'https://pralix.app/r/k3J9', expiresAt: '2099-01-01T00:00:00.000Z' };

async function openForBuyer(t, lang, hostOptions) {
  const opened = await openAppFor(t, browser, { settings: { lang, theme: 'light' }, ...hostOptions });
  // The speed test and every other address beyond this machine are refused; a share is answered.
  const requests = await playService(opened.page, opened.host.origin, () => ({ status: 201, body: link }));
  return { ...opened, requests };
}

describe('the verdict of a check for a buyer', () => {
  for (const lang of ['en', 'vi']) {
    test(`calls nothing unread fine and warns of the unread locks, in ${lang}`, async (t) => {
      const texts = TEXTS[lang];
      const { page, requests, errors } = await openForBuyer(t, lang, {
        withoutTools: true,
        canned: { run_benchmarks: { ok: bench }, cable_peek: { ok: [] } },
      });
      await checkForBuyer(page, texts);
      const shown = await verdict(page, requests, texts);

      assert.notEqual(shown.headline, texts.goodAll);
      assert.match(shown.headline, texts.unread);
      assert.deepEqual([shown.gauge, shown.letter, shown.note], ['var(--muted)', 'var(--muted)', texts.note]);
      const buyerWarnings = (list) => list.filter((w) => w === texts.mdmUnknown || w === texts.alUnknown);
      assert.deepEqual(buyerWarnings(shown.warnings), [texts.mdmUnknown, texts.alUnknown]);
      assert.deepEqual(
        shown.alerts.filter((a) => a.endsWith('Unknown')),
        ['res.mdmUnknown', 'res.alUnknown'],
      );
      assert.equal(shown.shared.title, shown.headline);
      assert.deepEqual(buyerWarnings(shown.shared.alerts), [texts.mdmUnknown, texts.alUnknown]);
      assert.deepEqual(errors, []);
    });
  }

  test('on the fixture Mac, where everything is read, is what it was', async (t) => {
    const texts = TEXTS.en;
    const { page, requests, errors } = await openForBuyer(t, 'en', { canned: fixtureMac });
    await checkForBuyer(page, texts);
    assert.deepEqual(await verdict(page, requests, texts), {
      headline: 'Works well, crashed 2 times in 90 days',
      gauge: 'var(--gA)',
      letter: 'var(--gA)',
      note: null,
      warnings: [],
      alerts: [],
      shared: { title: 'Works well, crashed 2 times in 90 days', alerts: [] },
    });
    assert.deepEqual(errors, []);
  });
});
