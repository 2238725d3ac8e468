import { afterEach, describe, expect, it } from 'vitest';
import type { LiveStats } from '../frame/records';
import { live_feed } from '../testing/live_feed';
import { mount, type Mounted } from '../testing/render';
import { append_sample, live_sample, MAX_SAMPLES } from './live_samples';
import { live_store, use_each_live, use_live } from './live_store';

const stats = (over: Partial<LiveStats>): LiveStats => ({
  cpu_pct: 12.5,
  per_core: [],
  mem_used_gb: 4,
  mem_total_gb: 16,
  swap_used_gb: 0,
  net_down_mbps: 1.5,
  net_up_mbps: 0.2,
  processes: 300,
  top: [],
  ...over,
});

describe('live samples', () => {
  it.each([
    [stats({}), { cpu: 12.5, mem: 25, down: 1.5, up: 0.2 }],
    [stats({ mem_used_gb: 2.5, mem_total_gb: 8 }), { cpu: 12.5, mem: 31.25, down: 1.5, up: 0.2 }],
    [stats({ mem_used_gb: 2, mem_total_gb: 0 }), { cpu: 12.5, mem: 0, down: 1.5, up: 0.2 }],
  ])('%j gives %j', (answer, sample) => {
    expect(live_sample(answer)).toEqual(sample);
  });

  it('keeps the newest 150, oldest first', () => {
    let samples = Array.from({ length: MAX_SAMPLES }, (_, i) => live_sample(stats({ cpu_pct: i })));
    samples = append_sample(samples, live_sample(stats({ cpu_pct: 150 })));
    expect(samples).toHaveLength(150);
    expect([samples[0]!.cpu, samples.at(-1)!.cpu]).toEqual([1, 150]);
  });
});

describe('live store', () => {
  it('keeps the newest reading and the samples, one state object per sample, and tells each listener', () => {
    const store = live_store();
    const empty = store.state();
    expect(empty).toEqual({ live: null, hist: [] });
    expect(store.state()).toBe(empty);
    const heard: string[] = [];
    const stop_first = store.subscribe(() => {
      heard.push('first');
      // A listener that stops while the others are told leaves them told.
      stop_first();
    });
    const stop_second = store.subscribe(() => heard.push('second'));
    store.put(stats({ cpu_pct: 30 }));
    const one = store.state();
    expect(store.state()).toBe(one);
    store.put(stats({ cpu_pct: 40 }));
    expect(store.state().live!.cpu_pct).toBe(40);
    expect(store.state().hist.map((s) => s.cpu)).toEqual([30, 40]);
    expect(one.hist.map((s) => s.cpu)).toEqual([30]);
    stop_second();
    store.put(stats({}));
    expect(heard).toEqual(['first', 'second', 'second']);
  });
});

describe('live hooks', () => {
  let shown: Mounted | undefined;
  afterEach(() => shown?.unmount());

  it('draws a reader with each sample, and hands a listener the readings without drawing it', () => {
    const feed = live_feed();
    const draws = { reader: 0, listener: 0 };
    const taken: number[] = [];
    function Reader() {
      draws.reader += 1;
      const { live, hist } = use_live();
      return <i>{`${live?.cpu_pct ?? '-'} of ${hist.length}`}</i>;
    }
    function Listener() {
      draws.listener += 1;
      use_each_live((live) => taken.push(live.cpu_pct));
      return null;
    }
    feed.put(stats({ cpu_pct: 1 }));
    shown = mount(
      feed.wrap(
        <>
          <Reader />
          <Listener />
        </>,
      ),
    );
    expect(shown.host.textContent).toBe('1 of 1');
    feed.put(stats({ cpu_pct: 2 }));
    feed.put(stats({ cpu_pct: 3 }));
    expect(shown.host.textContent).toBe('3 of 3');
    expect(draws).toEqual({ reader: 3, listener: 1 });
    // Only the readings that came while it was mounted.
    expect(taken).toEqual([2, 3]);
    shown.unmount();
    shown = undefined;
    feed.put(stats({ cpu_pct: 4 }));
    expect(taken).toEqual([2, 3]);
  });
});
