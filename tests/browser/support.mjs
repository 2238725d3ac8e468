// Starts the test host and Debian's Chromium for one test file, and stops both afterwards.
import { spawn } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';

const here = path.dirname(new URL(import.meta.url).pathname);
const hostBinary =
  process.env.PRALIX_TEST_HOST ?? path.join(here, '../../build-test/tests/pralix_test_host');

// The host with a fresh HOME, and canned answers and inspection settings when given. Resolves
// once it listens.
export async function startHost({ canned, inspection } = {}) {
  const home = await mkdtemp(path.join(tmpdir(), 'pralix-host-'));
  const args = [];
  for (const [option, content] of [['--canned', canned], ['--inspection', inspection]]) {
    if (!content) continue;
    const file = path.join(home, `${option.slice(2)}.json`);
    await writeFile(file, JSON.stringify(content));
    args.push(option, file);
  }
  const child = spawn(hostBinary, args, {
    env: { ...process.env, HOME: home },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const first = await new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`the test host ended with ${code}`)));
    createInterface({ input: child.stdout }).once('line', resolve);
  });
  const { url, key } = JSON.parse(first);
  return {
    url,
    key,
    origin: new URL(url).origin,
    async stop() {
      const ended = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await ended;
      await rm(home, { recursive: true, force: true });
    },
  };
}

export async function startBrowser() {
  const profile = await mkdtemp(path.join(tmpdir(), 'pralix-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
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
