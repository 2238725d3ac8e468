// A `setImmediate` for the page, installed before React's scheduler is evaluated, which then
// takes it for its tasks instead of a MessageChannel. WebKit carries every MessagePort message
// through its network process (a round trip and an acknowledgement each), so with the channel
// every render of a live sample woke that process twice; a message to the window itself stays
// in the web process and, unlike a zero timeout, is never clamped.

type Callback = () => void;

/** The message that runs a queued callback; other messages are left to their listeners. */
export const IMMEDIATE_MESSAGE = 'pralix:immediate';

/**
 * A setImmediate over `target`'s messages to itself: each callback runs in a task of its own
 * after the current one, in the order queued, so one that throws leaves the others queued.
 */
export function immediate_queue(target: Window): (callback: Callback) => void {
  const queue: Callback[] = [];
  target.addEventListener('message', (event) => {
    if (event.source !== target || event.data !== IMMEDIATE_MESSAGE) return;
    event.stopImmediatePropagation();
    queue.shift()?.();
  });
  return (callback) => {
    queue.push(callback);
    target.postMessage(IMMEDIATE_MESSAGE, '*');
  };
}

const scope = globalThis as { setImmediate?: unknown };
if (typeof window !== 'undefined' && typeof scope.setImmediate !== 'function') {
  scope.setImmediate = immediate_queue(window);
}
