// The set-up the page tests share: each test in English on a fresh fake bridge, and after each the
// page it showed taken down, the bridge removed, real timers back and the first language again.

import type { ReactElement } from 'react';
import { afterEach, beforeEach, vi } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import type { LiveStats } from '../frame/records';
import { FakeBridge } from './fake_bridge';
import { live_feed, type LiveFeed } from './live_feed';
import { mount, type Mounted } from './render';

export interface PageTests {
  /** The running test's bridge. */
  readonly bridge: FakeBridge;
  /** What the running test showed last, if anything. */
  readonly shown: Mounted | undefined;
  /** Mounts the element for the running test, fed the test's live readings. */
  show(element: ReactElement): Mounted;
  /** Brings in a live reading for what the test shows, as the root's poll does. */
  sample(stats: LiveStats): void;
  /** Takes down what the running test showed, before the test ends. */
  unmount(): void;
}

/** Registers the set-up for the tests of a file; `answers` gives the bridge what every test needs. */
export function page_tests(answers: (bridge: FakeBridge) => FakeBridge = (bridge) => bridge): PageTests {
  let bridge: FakeBridge | undefined;
  let shown: Mounted | undefined;
  let live: LiveFeed | undefined;
  beforeEach(() => {
    set_language('en');
    live = live_feed();
    bridge = answers(new FakeBridge()).install();
  });
  afterEach(() => {
    shown?.unmount();
    shown = undefined;
    set_language('vi');
    vi.useRealTimers();
    delete window.__PRALIX__;
  });
  return {
    get bridge() {
      if (!bridge) throw new Error('no bridge outside a test');
      return bridge;
    },
    get shown() {
      return shown;
    },
    show(element) {
      const { wrap } = live!;
      const mounted = mount(wrap(element));
      shown = { ...mounted, rerender: (next) => mounted.rerender(wrap(next)) };
      return shown;
    },
    sample(stats) {
      live!.put(stats);
    },
    unmount() {
      shown?.unmount();
      shown = undefined;
    },
  };
}
