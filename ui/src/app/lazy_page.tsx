import { useEffect, useSyncExternalStore, type ComponentType } from 'react';
import { translate } from '../frame/i18n/translate';

/** A page whose script is a chunk of its own, fetched on demand. */
export interface LazyPage<P> {
  /**
   * The page, drawn as soon as its script is there: at once once it was fetched, else when it
   * arrives, saying meanwhile that it is loading; after a failed fetch it says so and offers to
   * try again.
   */
  Page: ComponentType<P>;
  /** Fetches the script, once; a failed fetch is tried again by the next call. */
  fetch(): Promise<void>;
}

/** The address of the chunk that a failed import names (the build makes each chunk import say it). */
export function failed_chunk(error: unknown): string | null {
  if (typeof error !== 'object' || error === null || !('chunk' in error)) return null;
  return typeof error.chunk === 'string' ? error.chunk : null;
}

/**
 * The chunk's address for the nth try again: the browser keeps a failed import failed under its
 * address, and the native side serves the path whatever the query.
 */
export function fresh_address(address: string, attempt: number): string {
  const url = new URL(address);
  url.searchParams.set('retry', String(attempt));
  return url.href;
}

function import_fresh(address: string): Promise<unknown> {
  return import(/* @vite-ignore */ address);
}

export function lazy_page<P extends object, M>(
  load: () => Promise<M>,
  pick: (module: M) => ComponentType<P>,
  // The same module, imported under another address.
  reload: (address: string) => Promise<unknown> = import_fresh,
): LazyPage<P> {
  let component: ComponentType<P> | null = null;
  let fetching: Promise<void> | null = null;
  let failed = false;
  let address: string | null = null;
  let attempts = 0;
  // Counts the changes of the three above, for the pages drawn.
  let version = 0;
  const watchers = new Set<() => void>();
  const changed = () => {
    version += 1;
    watchers.forEach((redraw) => redraw());
  };
  const watch = (redraw: () => void) => {
    watchers.add(redraw);
    return () => {
      watchers.delete(redraw);
    };
  };
  const fetch = () => {
    if (component) return Promise.resolve();
    if (fetching) return fetching;
    const loading = address ? (reload(fresh_address(address, ++attempts)) as Promise<M>) : load();
    fetching = loading
      .then(
        (module) => {
          component = pick(module);
        },
        (error: unknown) => {
          failed = true;
          address = failed_chunk(error) ?? address;
        },
      )
      .finally(() => {
        fetching = null;
        changed();
      });
    changed();
    return fetching;
  };
  function Page(props: P) {
    useSyncExternalStore(watch, () => version);
    useEffect(() => {
      // A page whose fetch failed waits for the user to ask again.
      if (!component && !failed) void fetch();
    }, []);
    const Loaded = component;
    if (Loaded) return <Loaded {...props} />;
    if (!failed || fetching) {
      return (
        <div className="page-loading row gap8 muted">
          <span className="scan-dot" aria-hidden="true" />
          {translate('app.pageLoading')}
        </div>
      );
    }
    return (
      <div className="card soft" role="alert">
        <p>{translate('app.pageFailed')}</p>
        <button type="button" className="btn primary" onClick={() => void fetch()}>
          {translate('app.pageRetry')}
        </button>
      </div>
    );
  }
  return { Page, fetch };
}
