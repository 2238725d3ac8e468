// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PROBE_LIMIT_MS, run_net_speed_test } from './net_speed';
import { SPEED_TEST_BASE } from './speed_test_endpoint';

// A scripted speed-test service on a fake clock. A probe answers its headers after `ms`; the
// download answers after `ms`, then sends its chunks, each `ms` after the one before, and then
// ends, stalls (until the request is aborted) or breaks.
type Probe = { ms: number; status?: number } | 'refused' | 'silent';
interface Download {
  ms: number;
  status?: number;
  chunks: { bytes: number; ms: number }[];
  then?: 'end' | 'stall' | 'break';
}

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const aborted = (signal: AbortSignal) =>
  new Promise<never>((_, reject) => signal.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))));

let requests: { url: URL; init: RequestInit }[];

function serve(probes: Probe[], download?: Download) {
  vi.stubGlobal('fetch', async (input: string, init: RequestInit) => {
    const url = new URL(input);
    requests.push({ url, init });
    const signal = init.signal!;
    if (url.searchParams.get('bytes') === '0') {
      const probe = probes.shift()!;
      if (probe === 'refused') throw new TypeError('Failed to fetch');
      if (probe === 'silent') return aborted(signal);
      await wait(probe.ms);
      return new Response(null, { status: probe.status ?? 200 });
    }
    const { ms, status = 200, chunks, then = 'end' } = download!;
    await Promise.race([wait(ms), aborted(signal)]);
    const body = new ReadableStream<Uint8Array>({
      async pull(controller) {
        const chunk = chunks.shift();
        if (chunk) {
          await Promise.race([wait(chunk.ms), aborted(signal)]).catch((e) => controller.error(e));
          controller.enqueue(new Uint8Array(chunk.bytes));
        } else if (then === 'end') controller.close();
        else if (then === 'break') controller.error(new TypeError('network error'));
        else await aborted(signal).catch((e) => controller.error(e));
      },
    });
    return new Response(body, { status });
  });
}

async function run() {
  const result = run_net_speed_test();
  await vi.runAllTimersAsync();
  return result;
}

const good_probes = (): Probe[] => [30, 10, 50, 20, 40].map((ms) => ({ ms }));
/** `bytes` in `parts` equal chunks spread over `seconds`. */
const steady = (bytes: number, seconds: number, parts = 4, then: Download['then'] = 'end'): Download => ({
  ms: 0,
  chunks: Array.from({ length: parts }, () => ({ bytes: bytes / parts, ms: (seconds * 1000) / parts })),
  then,
});

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(performance, 'now').mockImplementation(() => Date.now());
  requests = [];
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('run_net_speed_test', () => {
  it('asks the endpoint five empty answers, then one download, each uncached with a fresh r', async () => {
    serve(good_probes(), steady(1_000_000, 2));
    expect(await run()).toEqual({ down_mbps: 4, ping_ms: 30 });
    expect(requests.map((r) => r.url.searchParams.get('bytes'))).toEqual(['0', '0', '0', '0', '0', '25000000']);
    for (const { url, init } of requests) {
      expect(`${url.origin}${url.pathname}`).toBe(`${SPEED_TEST_BASE}/__down`);
      expect(init.cache).toBe('no-store');
      expect(Number(url.searchParams.get('r'))).toBeGreaterThanOrEqual(0);
    }
    expect(new Set(requests.map((r) => r.url.searchParams.get('r'))).size).toBe(requests.length);
  });

  it('rounds halves up', async () => {
    // A clock at half speed: 25 ms probes take 12.5 ms, a 2 s download 1 s.
    vi.spyOn(performance, 'now').mockImplementation(() => Date.now() / 2);
    serve([25, 25, 25, 25, 25].map((ms) => ({ ms })), steady(1_062_500, 2));
    expect(await run()).toEqual({ down_mbps: 9, ping_ms: 13 });
  });

  it.each([
    ['the wait for the first byte counts', [1, 1, 1, 1, 1], { ...steady(1_000_000, 1), ms: 1000 }, { down_mbps: 4, ping_ms: 1 }],
    ['a stalled download is rated at 8 s', [1, 1, 1, 1, 1], steady(2_000_000, 2, 2, 'stall'), { down_mbps: 2, ping_ms: 1 }],
    ['a broken one on what arrived', [1, 1, 1, 1, 1], steady(3_000_000, 3, 3, 'break'), { down_mbps: 8, ping_ms: 1 }],
    ['an endless one is cut at 8 s', [1, 1, 1, 1, 1], steady(16_000_000, 15.984, 16), { down_mbps: 8, ping_ms: 1 }],
  ])('%s', async (_, probes, download, expected) => {
    serve(probes.map((ms) => ({ ms })), download);
    expect(await run()).toEqual(expected);
  });

  it.each([
    ['499,999 bytes', good_probes(), steady(499_999, 1, 1)],
    ['a download refused with an error page', good_probes(), { ...steady(1_000_000, 1), status: 403 }],
    ['a download whose headers never come', good_probes(), { ...steady(1_000_000, 1), ms: 60_000 }],
    ['a refused probe', [{ ms: 5 }, 'refused', { ms: 5 }, { ms: 5 }, { ms: 5 }] as Probe[], steady(1_000_000, 1)],
    ['a probe answered with an error', [{ ms: 5 }, { ms: 5, status: 503 }, { ms: 5 }, { ms: 5 }, { ms: 5 }], steady(1_000_000, 1)],
    ['a probe that never answers', [{ ms: 5 }, { ms: 5 }, 'silent', { ms: 5 }, { ms: 5 }] as Probe[], steady(1_000_000, 1)],
  ])('%s gives null', async (_, probes, download) => {
    serve(probes, download);
    expect(await run()).toBeNull();
  });

  it('stops at the first failed probe, and gives up on a silent one after its limit', async () => {
    serve([{ ms: 5 }, 'silent'], steady(1_000_000, 1));
    const result = run_net_speed_test();
    await vi.advanceTimersByTimeAsync(5 + PROBE_LIMIT_MS - 1);
    expect(requests).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(await result).toBeNull();
    expect(requests).toHaveLength(2);
  });

  it('resolves null when fetch itself throws', async () => {
    vi.stubGlobal('fetch', () => {
      throw new Error('no fetch here');
    });
    await expect(run()).resolves.toBeNull();
  });
});
