// The thermal test page in Chromium through the test host: its graphics load drawn with WebGL on
// the software renderer while the processor load runs, and its verdicts once the load is over.
// The test holds the processor command's answer itself, so the run lasts as long as it needs; the
// software renderer takes seconds a frame on a busy machine, so waits during the load are long.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { live } from './fixture_mac.mjs';
import { layoutFaults } from './layout_checks.mjs';
import { navigateInPage, openAppFor, startBrowser, waitForValue } from './support.mjs';

let browser;

before(async () => {
  // WebGL drawn by SwiftShader, whatever graphics this machine has.
  browser = await startBrowser({ locale: 'en-US', args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
});

after(async () => {
  await browser?.stop();
});

// 45 seconds of work: seconds 2 to 6 average 1000, the last 5 average 800, so 80 % is kept.
const series = Array.from({ length: 45 }, (_, i) => (i < 20 ? 1000 : 800));

// Records what the page asks of WebGL: the contexts it gets, with the renderer behind each (read
// at once, since a later read waits for all the drawing queued before it), and every drawing call.
function watchWebGl() {
  window.__gl = { contexts: [], draws: 0 };
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    const context = getContext.call(this, type, attributes);
    const info = context?.getExtension('WEBGL_debug_renderer_info');
    const renderer = info ? context.getParameter(info.UNMASKED_RENDERER_WEBGL) : null;
    window.__gl.contexts.push({ type, attributes, renderer });
    return context;
  };
  const drawArrays = WebGLRenderingContext.prototype.drawArrays;
  WebGLRenderingContext.prototype.drawArrays = function (...args) {
    window.__gl.draws++;
    return drawArrays.apply(this, args);
  };
}

describe('thermal test page', () => {
  test('draws its WebGL load while the processor runs, then judges the cooling and the fan', async (t) => {
    const held = [];
    const { page, calls, errors } = await openAppFor(t, browser, {
      settings: { lang: 'en', theme: 'system' },
      canned: {
        stress_cpu: { ok: series },
        // The fan stays at rest under load.
        fan_speeds: { ok: { fans: [{ rpm: 0, min: 1200, max: 6000 }] } },
        // Other programs take a fifth of the machine, not enough to stand in the verdict's way,
        // whatever this machine is busy with.
        live_stats: { ok: live },
      },
      prepare: async (p) => {
        await p.addInitScript(watchWebGl);
        await p.route('**/__pralix/invoke', (route) => {
          if (JSON.parse(route.request().postData() ?? '{}').cmd === 'stress_cpu') held.push(route);
          else route.continue();
        });
      },
    });
    await navigateInPage(page, 'thermal');
    const part = page.locator('#part-thermal');
    await part.getByRole('button', { name: 'Start thermal test' }).click({ noWaitAfter: true });
    const LOADED = 60_000;
    await waitForValue(() => held.length, 1, 'the processor load is asked for', LOADED);
    assert.deepEqual(calls.find((c) => c.cmd === 'stress_cpu').args, { secs: 45 });

    // While it runs: a WebGL context on the software renderer, drawing frame after frame, and the
    // fans read every 2 s.
    const gl = () => page.evaluate(() => window.__gl);
    const first = await gl();
    assert.deepEqual(first.contexts, [
      {
        type: 'webgl',
        attributes: { powerPreference: 'high-performance', antialias: false },
        renderer: first.contexts[0]?.renderer,
      },
    ]);
    assert.match(first.contexts[0].renderer, /SwiftShader/);
    assert.equal(await part.locator('canvas').isVisible(), true);
    await waitForValue(async () => (await gl()).draws > first.draws, true, 'frames keep being drawn', LOADED);
    const fans = () => calls.some((c) => c.cmd === 'fan_speeds' && c.status === 200);
    await waitForValue(fans, true, 'the fans are read', LOADED);
    assert.match(await part.getByRole('button').first().textContent({ timeout: LOADED }), /^Running heavy load… \d+s left$/);

    await held[0].continue();
    await part.getByText('Throttles when hot').waitFor({ timeout: LOADED });
    const fan = part.locator('.card', { hasText: /^Fan/ });
    assert.equal(
      await fan.textContent(),
      'Fan0 RPMThe CPU throttled from heat but the fan never spun: the fan may be broken or stuck, get it checked.',
    );
    assert.equal(await fan.getAttribute('class'), 'card warn stack gap4');
    assert.equal(await part.locator('svg + div').first().textContent(), '80%');
    assert.equal(await part.getByRole('button', { name: 'Run again' }).isEnabled(), true);
    // The load has stopped: hidden, and no more drawing over the next frames.
    assert.equal(await part.locator('canvas').isVisible(), false);
    const stopped = await page.evaluate(async () => {
      const before = window.__gl.draws;
      for (let i = 0; i < 3; i++) await new Promise(requestAnimationFrame);
      return window.__gl.draws - before;
    });
    assert.equal(stopped, 0);
    // At the window's least size the verdicts and the caption fit, the test's time whole on its
    // line (its "PM" with it).
    await page.setViewportSize({ width: 900, height: 600 });
    await part.locator('.cap').last().scrollIntoViewIfNeeded();
    assert.match(await part.locator('.cap').last().textContent(), /· Measured \d{2}\/\d{2}\/\d{4}, \d{2}:\d{2}\s[AP]M$/);
    assert.deepEqual(await layoutFaults(page), []);
    assert.deepEqual(errors, []);
  });
});
