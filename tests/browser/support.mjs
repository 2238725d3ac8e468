// Starts the test host and Debian's Chromium for one test file, and stops both afterwards.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { chmod, copyFile, mkdir, mkdtemp, readFile, rename, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { isDeepStrictEqual } from 'node:util';
import { chromium } from 'playwright-core';

const here = path.dirname(new URL(import.meta.url).pathname);
const hostBinary =
  process.env.PRALIX_TEST_HOST ?? path.join(here, '../../build-test/tests/pralix_test_host');
// How long a host may take to end once asked to: one that takes longer (stuck in a sanitizer
// report at exit, say) fails its test instead of holding up the whole run.
const HOST_EXIT_LIMIT_MS = 60_000;
// How long a test waits for anything on the page before it fails.
const WAIT_LIMIT_MS = 60_000;

// The host with a fresh HOME (given back as `home`), and canned answers and inspection settings
// when given; without tools, its PATH is an empty folder, so no program of this machine answers
// for a Mac's tool. `failFirst` fails the first request of a file whose path begins so. Resolves
// once it listens.
export async function startHost({ canned, inspection, failFirst, withoutTools = false } = {}) {
  const home = await mkdtemp(path.join(tmpdir(), 'pralix-host-'));
  const args = [];
  for (const [option, content] of [['--canned', canned], ['--inspection', inspection]]) {
    if (!content) continue;
    const file = path.join(home, `${option.slice(2)}.json`);
    await writeFile(file, JSON.stringify(content));
    args.push(option, file);
  }
  if (failFirst) args.push('--fail-first', failFirst);
  const env = { ...process.env, HOME: home };
  if (withoutTools) {
    env.PATH = path.join(home, 'no-tools');
    await mkdir(env.PATH);
  }
  const child = spawn(hostBinary, args, { env, stdio: ['ignore', 'pipe', 'inherit'] });
  const ended = new Promise((resolve) =>
    child.once('exit', (code, signal) => resolve({ code, signal })),
  );
  const first = await new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`the test host ended with ${code}`)));
    createInterface({ input: child.stdout }).once('line', resolve);
  });
  const { url, key } = JSON.parse(first);
  return {
    url,
    key,
    home,
    origin: new URL(url).origin,
    // Ends the host; it must end of itself, and cleanly (a sanitizer report ends it otherwise).
    async stop() {
      child.kill('SIGTERM');
      let timer;
      const late = new Promise((resolve) => {
        timer = setTimeout(resolve, HOST_EXIT_LIMIT_MS, null);
      });
      const outcome = await Promise.race([ended, late]);
      clearTimeout(timer);
      if (!outcome) {
        child.kill('SIGKILL');
        await ended;
      }
      await rm(home, { recursive: true, force: true });
      assert.ok(outcome, `the test host did not end within ${HOST_EXIT_LIMIT_MS / 1000} s`);
      assert.equal(outcome.code, 0, `the test host ended with ${outcome.code ?? outcome.signal}`);
    },
  };
}

// The fake Android debug bridge tool (tests/support/fake_adb.sh) in an SDK folder of its own, for
// a host whose settings name `sdk` as ANDROID_HOME. `answer` sets what one argument list prints,
// replacing the file whole so that a run never reads half of it; `runs` gives the argument
// lists it was run with, in order.
export async function fakeAdb() {
  const sdk = await mkdtemp(path.join(tmpdir(), 'pralix-sdk-'));
  const tools = path.join(sdk, 'platform-tools');
  await mkdir(path.join(tools, 'adb.answers'), { recursive: true });
  await copyFile(path.join(here, '../support/fake_adb.sh'), path.join(tools, 'adb'));
  await chmod(path.join(tools, 'adb'), 0o755);
  const answers = new Map();
  return {
    sdk,
    async answer(args, out) {
      const key = args.join('\x1f');
      let folder = answers.get(key);
      if (!folder) {
        folder = path.join(tools, 'adb.answers', String(answers.size).padStart(4, '0'));
        answers.set(key, folder);
        await mkdir(folder);
      }
      await writeFile(path.join(folder, 'out.new'), out);
      await rename(path.join(folder, 'out.new'), path.join(folder, 'out'));
      await writeFile(path.join(folder, 'args'), `${key}\n`);
    },
    async runs() {
      const log = await readFile(path.join(tools, 'adb.log'), 'utf8').catch(() => '');
      return log.split('\n').filter(Boolean).map((line) => line.split('\x1f'));
    },
    remove: () => rm(sdk, { recursive: true, force: true }),
  };
}

// The stand-in daemon and devices of tests/support/standin (its header describes `config`) on a
// socket in a temporary folder, for a host whose settings name `socket` as usbmuxd_socket.
// Resolves once it listens; `stop` ends it and removes the folder.
export async function startStandIn(config = {}) {
  const dir = await mkdtemp(path.join(tmpdir(), 'pralix-standin-'));
  const configFile = path.join(dir, 'config.json');
  await writeFile(configFile, JSON.stringify(config));
  await mkdir(path.join(dir, 'run'));
  const launcher = path.join(here, '../support/standin/run_standin.py');
  const child = spawn('python3', [launcher, '--dir', path.join(dir, 'run'), '--config', configFile], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const ended = new Promise((resolve) => child.once('exit', resolve));
  const first = await new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`the stand-in ended with ${code}`)));
    createInterface({ input: child.stdout }).once('line', resolve);
  });
  return {
    socket: JSON.parse(first).socket,
    async stop() {
      child.stdin.end(); // it stops when its input ends
      await ended;
      await rm(dir, { recursive: true, force: true });
    },
  };
}

// One Chromium with a fresh profile; `locale` is the language the browser prefers, `args` any
// switches a file needs besides the standard ones, `deviceScaleFactor` the device pixels of a CSS
// pixel (1 unless given).
export async function startBrowser({ locale, args = [], deviceScaleFactor } = {}) {
  const profile = await mkdtemp(path.join(tmpdir(), 'pralix-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    locale,
    // Its crash reports' folder, caches and the sound client's runtime folder go in the profile
    // too, not in the user's home and /tmp.
    env: {
      ...process.env,
      XDG_CONFIG_HOME: profile,
      XDG_CACHE_HOME: profile,
      XDG_RUNTIME_DIR: profile,
    },
    deviceScaleFactor,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      ...args,
    ],
  });
  // A wait's bound only ends a failing test: on a busy machine the sanitized host and Chromium
  // take many seconds to answer, while a passing wait returns as soon as its element is there.
  context.setDefaultTimeout(WAIT_LIMIT_MS);
  return {
    context,
    async stop() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// The settled outcome of one bridge call made by the page itself.
export function invokeInPage(page, command, args) {
  return page.evaluate(
    ([c, a]) =>
      window.__PRALIX__.invoke(c, a).then(
        (value) => ({ value }),
        (error) => ({ error }),
      ),
    [command, args],
  );
}

// Where the page keeps the user's settings.
export const SETTINGS_KEY = 'pralix.settings.v1';

// A test host of its own (so its origin, and with it the page's storage, is fresh) and a page
// of the shared browser showing the application. `settings` are stored before the first load
// when none are; `prepare` runs on the page before it loads. Every bridge call the page makes is
// recorded in `calls`, in the order made, as {cmd, args}, with `status` and `text` once answered;
// every uncaught page error in `errors`.
export async function openApp(browser, { settings, prepare, ...hostOptions } = {}) {
  const host = await startHost(hostOptions);
  const page = await browser.context.newPage();
  const calls = [];
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  const byRequest = new Map();
  page.on('request', (request) => {
    if (!request.url().endsWith('/__pralix/invoke')) return;
    const { cmd, args } = JSON.parse(request.postData() ?? '{}');
    const call = { cmd, args };
    calls.push(call);
    byRequest.set(request, call);
  });
  page.on('response', async (response) => {
    const call = byRequest.get(response.request());
    if (!call) return;
    // A call still open when the page closes has no answer.
    const text = await response.text().catch(() => null);
    Object.assign(call, { status: response.status(), text });
  });
  if (settings) {
    await page.addInitScript(
      ([key, value]) => localStorage.getItem(key) ?? localStorage.setItem(key, value),
      [SETTINGS_KEY, JSON.stringify(settings)],
    );
  }
  try {
    await prepare?.(page);
    await page.goto(host.url);
    await page.locator('.app.shell').waitFor();
  } catch (error) {
    // Nothing is left running for a test that never got its page: a live host would keep the
    // test file from ending.
    await page.close();
    await host.stop().catch(() => {});
    throw error;
  }
  return {
    host,
    page,
    calls,
    errors,
    async close() {
      await page.close();
      await host.stop();
    },
  };
}

// Clean-ups of each running test, by its context.
const cleanUps = new WeakMap();

// Runs `cleanUp` when test `t` ends. The clean-ups of one test run in the reverse order of their
// registration, so that an application goes before the tools and folders it was started with
// (a host still polling a fake tool while its folder is removed makes the removal fail), and
// every one runs even when an earlier one fails, so that no host is left to hold the file open;
// the first failure is then thrown.
export function atEnd(t, cleanUp) {
  let list = cleanUps.get(t);
  if (!list) {
    list = [];
    cleanUps.set(t, list);
    t.after(async () => {
      const failures = [];
      for (const run of list.reverse()) {
        try {
          await run();
        } catch (error) {
          failures.push(error);
        }
      }
      if (failures.length > 0) throw failures[0];
    });
  }
  list.push(cleanUp);
}

// `openApp` for one test, closed when the test ends.
export async function openAppFor(t, browser, options) {
  const opened = await openApp(browser, options);
  atEnd(t, () => opened.close());
  return opened;
}

// Moves to a page id the way a page's own link does, through the navigate function that the
// root hands to the sidebar and to every page. Pages that link to tabs such as "lock" come in
// later work; until then only the sidebar's entries have a button.
export function navigateInPage(page, id) {
  return page.evaluate((target) => {
    const side = document.querySelector('nav.side');
    const key = Object.keys(side).find((k) => k.startsWith('__reactFiber$'));
    for (let fiber = side[key]; fiber; fiber = fiber.return) {
      const navigate = fiber.memoizedProps?.navigate;
      if (typeof navigate === 'function') return navigate(target);
    }
    throw new Error('no navigate function above the sidebar');
  }, id);
}

// The service: every request to an "/api/" path of another origin than the host's is answered by
// `answer` ({status, body}) and recorded with its method, path and JSON body; everything else
// that would leave this machine is refused.
export async function playService(page, hostOrigin, answer) {
  const requests = [];
  await page.route('**/*', (route) =>
    new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort('blockedbyclient'),
  );
  await page.route(
    (url) => url.origin !== hostOrigin && url.pathname.startsWith('/api/'),
    async (route) => {
      const request = route.request();
      const cors = {
        'access-control-allow-origin': '*',
        'access-control-allow-headers': 'content-type',
        'access-control-allow-methods': 'GET, POST',
      };
      if (request.method() === 'OPTIONS') return route.fulfill({ status: 204, headers: cors });
      const url = new URL(request.url());
      const body = request.postData() ? JSON.parse(request.postData()) : null;
      const call = { method: request.method(), path: url.pathname + url.search, headers: request.headers(), body };
      requests.push(call);
      const { status, body: reply } = await answer(call);
      return route.fulfill({ status, headers: { ...cors, 'content-type': 'application/json' }, body: JSON.stringify(reply) });
    },
  );
  return requests;
}

// Reads until the value equals `want` (the page renders after its answers arrive), then asserts
// the last value read, so a failure shows what was there.
export async function waitForValue(read, want, message, timeoutMs = WAIT_LIMIT_MS) {
  const deadline = Date.now() + timeoutMs;
  let value = await read();
  while (!isDeepStrictEqual(value, want) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 25));
    value = await read();
  }
  assert.deepEqual(value, want, message);
}
