// The live readings of the root's poll, kept outside React's state: a new sample draws again only
// the components that show live figures, not the root with its frame and whole page.

import { createContext, useContext, useEffect, useRef, useSyncExternalStore } from 'react';
import type { LiveStats } from '../frame/records';
import { append_sample, live_sample, type LiveSample } from './live_samples';

export interface LiveState {
  /** The newest reading; null before the first. */
  live: LiveStats | null;
  /** The samples so far, oldest first. */
  hist: readonly LiveSample[];
}

export interface LiveStore {
  /** The state as of the newest sample: the same object until the next one comes. */
  state(): LiveState;
  put(stats: LiveStats): void;
  /** Calls `listener` after each sample; answers the call that stops it. */
  subscribe(listener: () => void): () => void;
}

export function live_store(): LiveStore {
  let state: LiveState = { live: null, hist: [] };
  const listeners = new Set<() => void>();
  return {
    state: () => state,
    put(stats) {
      state = { live: stats, hist: append_sample(state.hist, live_sample(stats)) };
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

/** The root's store; a page drawn without the root gets one that no poll feeds. */
export const LiveContext = createContext<LiveStore>(live_store());

/** The newest reading and the samples so far; the caller is drawn again with each sample. */
export function use_live(): LiveState {
  const store = useContext(LiveContext);
  return useSyncExternalStore(store.subscribe, store.state);
}

/** Hands `take` each reading that comes while the caller is mounted, without drawing it again. */
export function use_each_live(take: (stats: LiveStats) => void): void {
  const store = useContext(LiveContext);
  const handler = useRef(take);
  useEffect(() => {
    handler.current = take;
  });
  useEffect(
    () =>
      store.subscribe(() => {
        const { live } = store.state();
        if (live) handler.current(live);
      }),
    [store],
  );
}
