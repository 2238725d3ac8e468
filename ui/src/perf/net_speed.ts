// The page's own network speed test: the median of five latency probes and the rate of one
// download cut off after 8 s, against the speed-test endpoint.

import type { NetSpeedResult } from '../frame/records';
import { SPEED_TEST_BASE } from './speed_test_endpoint';

const PROBES = 5;
const DOWNLOAD_BYTES = 25_000_000;
const DOWNLOAD_LIMIT_MS = 8000;
/** A probe that has not answered by then counts as failed, so the test always ends. */
export const PROBE_LIMIT_MS = 5000;
/** Less than this tells nothing about the line. */
const MIN_BYTES = 500_000;

function speed_url(bytes: number): string {
  return `${SPEED_TEST_BASE}/__down?bytes=${bytes}&r=${Math.random()}`;
}

/** A GET of `bytes` bytes, aborted after `limit_ms`; `read` runs under the same limit. */
async function timed_get<T>(bytes: number, limit_ms: number, read: (response: Response) => Promise<T>): Promise<T> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), limit_ms);
  try {
    const response = await fetch(speed_url(bytes), { cache: 'no-store', signal: abort.signal });
    // An error page (a portal, a refusal) measures nothing about the line.
    if (!response.ok) throw new Error(`speed test answered ${response.status}`);
    return await read(response);
  } finally {
    clearTimeout(timer);
  }
}

/** Milliseconds until the headers of an empty answer arrive; the empty body is not read. */
async function probe(): Promise<number> {
  const start = performance.now();
  return timed_get(0, PROBE_LIMIT_MS, async () => performance.now() - start);
}

async function read_body(response: Response, add: (bytes: number) => void): Promise<void> {
  const reader = response.body?.getReader();
  if (!reader) {
    add((await response.arrayBuffer()).byteLength);
    return;
  }
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return;
    add(value.byteLength);
  }
}

/** Bytes received and seconds taken, the wait for the first byte included. */
async function download(): Promise<{ bytes: number; seconds: number }> {
  let bytes = 0;
  const start = performance.now();
  try {
    await timed_get(DOWNLOAD_BYTES, DOWNLOAD_LIMIT_MS, (response) => read_body(response, (n) => (bytes += n)));
  } catch {
    // Cut off, refused or broken: the bytes counted so far stand.
  }
  return { bytes, seconds: (performance.now() - start) / 1000 };
}

async function measure(): Promise<NetSpeedResult | null> {
  const times: number[] = [];
  for (let i = 0; i < PROBES; i++) times.push(await probe());
  times.sort((a, b) => a - b);
  const latency = times[Math.floor(PROBES / 2)]!;
  const { bytes, seconds } = await download();
  if (bytes < MIN_BYTES || !(seconds > 0)) return null;
  return { down_mbps: Math.round((bytes * 8) / seconds / 1_000_000), ping_ms: Math.round(latency) };
}

/** The line's download rate and latency, or null when it could not be measured; never rejects. */
export function run_net_speed_test(): Promise<NetSpeedResult | null> {
  return measure().catch(() => null);
}
