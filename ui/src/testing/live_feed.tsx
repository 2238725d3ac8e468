// Live readings for a component drawn without the root: a store of its own that the test feeds
// as the root's poll would.

import type { ReactElement } from 'react';
import type { LiveStats } from '../frame/records';
import { LiveContext, live_store, type LiveStore } from '../shared/live_store';
import { from_outside } from './render';

export interface LiveFeed {
  readonly store: LiveStore;
  /** The element inside the feed's store. */
  wrap(element: ReactElement): ReactElement;
  /** Brings in one reading, as an answer of the poll does. */
  put(stats: LiveStats): void;
}

export function live_feed(): LiveFeed {
  const store = live_store();
  return {
    store,
    wrap: (element) => <LiveContext value={store}>{element}</LiveContext>,
    put: (stats) => from_outside(() => store.put(stats)),
  };
}
