import { useEffect, useState, type ComponentType } from 'react';

/** A page whose script is a chunk of its own, fetched on demand. */
export interface LazyPage<P> {
  /** The page, drawn as soon as its script is there: at once once it was fetched, else when it arrives. */
  Page: ComponentType<P>;
  /** Fetches the script, once; a failed fetch is tried again by the next call. */
  fetch(): Promise<void>;
}

export function lazy_page<P extends object, M>(
  load: () => Promise<M>,
  pick: (module: M) => ComponentType<P>,
): LazyPage<P> {
  let component: ComponentType<P> | null = null;
  let fetching: Promise<void> | null = null;
  const fetch = () => {
    fetching ??= load().then(
      (module) => {
        component = pick(module);
      },
      () => {
        fetching = null;
      },
    );
    return fetching;
  };
  function Page(props: P) {
    const [, arrived] = useState(0);
    useEffect(() => {
      if (component) return undefined;
      let mounted = true;
      void fetch().then(() => mounted && arrived((n) => n + 1));
      return () => {
        mounted = false;
      };
    }, []);
    const Loaded = component;
    return Loaded ? <Loaded {...props} /> : null;
  }
  return { Page, fetch };
}
