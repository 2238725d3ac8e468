import { afterEach, describe, expect, it, vi as mock } from 'vitest';
import { IMMEDIATE_MESSAGE, immediate_queue } from './set_immediate';

// A window of its own for each test (a frame's), whose messages to itself are played as a
// browser delivers them: later, one task each, with the window as their source (jsdom's own
// postMessage names none).
function frame_window() {
  const frame = document.createElement('iframe');
  document.body.append(frame);
  const target = frame.contentWindow!;
  const { MessageEvent } = target as unknown as { MessageEvent: typeof window.MessageEvent };
  const tasks: (() => void)[] = [];
  mock.spyOn(target, 'postMessage').mockImplementation((data: unknown) => {
    tasks.push(() => target.dispatchEvent(new MessageEvent('message', { data, source: target })));
  });
  return {
    target,
    run_next: () => tasks.shift()!(),
    pending: () => tasks.length,
    message: (data: unknown, source: Window | null) =>
      target.dispatchEvent(new MessageEvent('message', { data, source })),
  };
}

afterEach(() => {
  mock.restoreAllMocks();
  document.body.replaceChildren();
});

describe('immediate_queue', () => {
  it('runs each callback later, in a task of its own, in the order queued', () => {
    const frame = frame_window();
    const immediate = immediate_queue(frame.target);
    const ran: string[] = [];
    immediate(() => ran.push('a'));
    immediate(() => ran.push('b'));
    expect(ran).toEqual([]);
    expect(frame.pending()).toBe(2);
    frame.run_next();
    expect(ran).toEqual(['a']);
    frame.run_next();
    expect(ran).toEqual(['a', 'b']);
  });

  it('reports a callback that throws and still runs the next one', () => {
    const frame = frame_window();
    const immediate = immediate_queue(frame.target);
    const reported: unknown[] = [];
    frame.target.addEventListener('error', (event) => {
      reported.push(event.error);
      event.preventDefault();
    });
    const ran: string[] = [];
    const boom = new Error('boom');
    immediate(() => {
      throw boom;
    });
    immediate(() => ran.push('after'));
    frame.run_next();
    frame.run_next();
    expect([reported, ran]).toEqual([[boom], ['after']]);
  });

  it('takes only its own message from the window itself and passes every other on', () => {
    const frame = frame_window();
    const immediate = immediate_queue(frame.target);
    const seen: unknown[] = [];
    frame.target.addEventListener('message', (event) => seen.push(event.data));
    const ran: string[] = [];
    immediate(() => ran.push('queued'));
    frame.message(IMMEDIATE_MESSAGE, window);
    frame.message('other', frame.target);
    expect(ran).toEqual([]);
    frame.run_next();
    expect(ran).toEqual(['queued']);
    expect(seen).toEqual([IMMEDIATE_MESSAGE, 'other']);
  });
});
