import assert from 'node:assert/strict';
import { request } from 'node:http';
import { after, before, test } from 'node:test';

import { invokeInPage, startBrowser, startHost } from './support.mjs';

const cableDevice = { id: 'ios:00008030-001A', name: 'iPhone', kind: 'ios' };
const updateEvents = [
  { event: 'Started', data: { contentLength: 300 } },
  { event: 'Progress', data: { chunkLength: 100 } },
  { event: 'Progress', data: { chunkLength: 200 } },
  { event: 'Finished' },
];

let host;
let browser;
let page;
let firstLiveStats;

before(async () => {
  host = await startHost({
    canned: {
      cable_peek: { ok: [cableDevice] },
      'plugin:updater|check': { ok: null },
      'plugin:updater|download_and_install': { events: { onEvent: updateEvents }, ok: null },
      'plugin:process|exit': { ok: null },
    },
    inspection: {
      system: {
        processor_brands: ['Apple M2 Pro', 'Apple M2 Pro'],
        memory: { total_bytes: 17179869184, used_bytes: 8589934592 },
        os: { kernel_name: 'Darwin', long_version: 'macOS 14.5 Sonoma', version: '14.5' },
      },
    },
  });
  browser = await startBrowser();
  page = await browser.context.newPage();
  // The first poll comes once the page has loaded and started, which takes long on a busy machine.
  firstLiveStats = page.waitForResponse(
    (response) =>
      response.url().endsWith('/__pralix/invoke') &&
      JSON.parse(response.request().postData() ?? '{}').cmd === 'live_stats',
    { timeout: 60_000 },
  );
  await page.goto(host.url);
});

after(async () => {
  await browser?.stop();
  await host?.stop();
});

test('the production page loads with the bridge object in place', async () => {
  assert.equal(await page.title(), 'Pralix');
  await page.waitForFunction(() => document.getElementById('root').childElementCount > 0);
  const facts = await page.evaluate(async () => ({
    invoke: typeof window.__PRALIX__.invoke,
    channel: typeof window.__PRALIX__.channel,
    moduleType: (await fetch(document.querySelector('script[type=module]').src)).headers.get(
      'content-type',
    ),
  }));
  assert.deepEqual(facts, { invoke: 'function', channel: 'function', moduleType: 'text/javascript' });
});

test("live_stats answers the page's own polling call", async () => {
  const response = await firstLiveStats;
  assert.deepEqual(JSON.parse(response.request().postData()).args, {});
  assert.equal(response.status(), 200);
  const stats = await response.json();
  assert.equal(typeof stats.cpu_pct, 'number');
  assert.ok(stats.mem_total_gb > 0);
  assert.ok(Array.isArray(stats.top));
});

test('the inspections read the settings file of the host', async () => {
  const { value, error } = await invokeInPage(page, 'device_info', {});
  assert.equal(error, undefined);
  assert.deepEqual(
    [value.platform, value.cpu, value.cores, value.ram_gb, value.os_version],
    ['macos', 'Apple M2 Pro', 2, 16, 'macOS 14.5 Sonoma'],
  );
});

test('errors come back with their exact text', async () => {
  const cases = [
    [
      'save_to_downloads',
      {},
      'invalid args `name` for command `save_to_downloads`: command save_to_downloads missing required key name',
    ],
    [
      'reveal_file',
      { path: 7 },
      'invalid args `path` for command `reveal_file`: invalid type: integer `7`, expected a string',
    ],
    ['live_stat', {}, 'Command live_stat not found'],
    ['plugin:process|exit', {}, 'plugin:process|exit not allowed on window main'],
    ['plugin:opener|open_url', { url: 'file:///etc/passwd' }, 'Not allowed to open url file:///etc/passwd'],
    ['plugin:menu|new', {}, 'plugin:menu|new is not provided by this application'],
  ];
  for (const [command, args, text] of cases) {
    assert.deepEqual(await invokeInPage(page, command, args), { error: text }, command);
  }
});

test('canned answers stand in for commands and plugins', async () => {
  assert.deepEqual(await invokeInPage(page, 'cable_peek', {}), { value: [cableDevice] });
  assert.deepEqual(await invokeInPage(page, 'plugin:updater|check', {}), { value: null });
  assert.deepEqual(await invokeInPage(page, 'plugin:app|version', {}), { value: '0.3.3' });
});

test('channel messages reach the page in order', async () => {
  const outcome = await page.evaluate(async () => {
    const received = [];
    const onEvent = window.__PRALIX__.channel((message) => received.push(message));
    const answer = await window.__PRALIX__.invoke('plugin:updater|download_and_install', {
      onEvent,
      rid: 1,
    });
    const deadline = Date.now() + 5000;
    while (received.length < 4 && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return { answer, received };
  });
  assert.deepEqual(outcome, { answer: null, received: updateEvents });
});

function post(path, headers, body) {
  return new Promise((resolve, reject) => {
    const url = new URL(path, host.url);
    const req = request(url, { method: 'POST', headers }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (chunk) => (text += chunk));
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    req.end(JSON.stringify(body));
  });
}

test('calls without the key or from another origin are refused', async () => {
  const call = { key: host.key, cmd: 'plugin:app|version', args: {} };
  const cases = [
    [{ Origin: host.origin }, call, 200, '"0.3.3"'],
    [{ Origin: 'http://127.0.0.1:1' }, call, 400, "Refused: the page is not the application's own"],
    [{}, call, 400, "Refused: the page is not the application's own"],
    [
      { Origin: host.origin },
      { ...call, key: host.key.replace(/^./, (c) => (c === 'a' ? 'b' : 'a')) },
      400,
      'Refused: the bridge call carries no valid key',
    ],
  ];
  for (const [headers, body, status, text] of cases) {
    assert.deepEqual(await post('/__pralix/invoke', headers, body), { status, text });
  }
  assert.equal((await post('/__pralix/channel', { Origin: 'http://127.0.0.1:1' }, { key: host.key })).status, 403);
});
