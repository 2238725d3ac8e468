import { vi } from 'vitest';
import { from_outside } from './render';

/**
 * A stand-in intersection observer whose one observed element the test moves in and out of view;
 * `vi.unstubAllGlobals` removes it.
 */
export function watch_visibility() {
  let notify: ((entries: { isIntersecting: boolean }[]) => void) | null = null;
  vi.stubGlobal(
    'IntersectionObserver',
    class {
      constructor(callback: typeof notify) {
        notify = callback;
      }
      observe() {}
      disconnect() {
        notify = null;
      }
    },
  );
  return { report: (shows: boolean) => from_outside(() => notify?.([{ isIntersecting: shows }])) };
}
