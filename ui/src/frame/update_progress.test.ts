import { describe, expect, it } from 'vitest';
import { download_progress } from './update_progress';

const run = (messages: unknown[]) => {
  const reported: number[] = [];
  const handle = download_progress((p) => reported.push(p));
  messages.forEach(handle);
  return reported;
};

const started = (contentLength: number | null) => ({ event: 'Started', data: { contentLength } });
const chunk = (chunkLength: number) => ({ event: 'Progress', data: { chunkLength } });
const finished = { event: 'Finished' };

describe('download_progress', () => {
  it.each([
    ['a known length', [started(1000), chunk(250), chunk(5), chunk(745), finished], [25, 26, 100]],
    ['halves rounded up', [started(200), chunk(1), chunk(2)], [1, 2]],
    ['no length', [started(null), chunk(100), chunk(100), finished], []],
    ['a zero length', [started(0), chunk(100), finished], []],
    ['a chunk before the start', [chunk(10), started(100), chunk(10)], [10]],
    ['stray messages', [started(100), null, 'x', { event: 'Progress' }, { event: 'Other' }, chunk(50)], [50]],
  ] as [string, unknown[], number[]][])('with %s reports %j', (_, messages, expected) => {
    expect(run(messages)).toEqual(expected);
  });
});
