import { useEffect, useState, type RefObject } from 'react';

const can_observe = () => typeof IntersectionObserver !== 'undefined';

/**
 * Whether the element shows in the window, as an intersection observer reports it: not until
 * its first report, so that an element below the fold does nothing at all; always where the
 * browser has no observer.
 */
export function use_in_view(ref: RefObject<Element | null>): boolean {
  const [shown, setShown] = useState(() => !can_observe());
  useEffect(() => {
    const element = ref.current;
    if (!can_observe() || !element) return undefined;
    const observer = new IntersectionObserver((entries) => {
      const newest = entries[entries.length - 1];
      if (newest) setShown(newest.isIntersecting);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return shown;
}

/**
 * The `memo` comparison of a part drawn from its prop `key` and told `in_view`: drawn again when
 * `key` changes only while it shows, since below the fold it would be laid out anew for nobody;
 * it catches up with the newest value once it shows.
 */
export const redrawn_while_shown =
  <P extends { in_view: boolean }>(key: keyof P) =>
  (old: Readonly<P>, now: Readonly<P>) =>
    old[key] === now[key] || (!old.in_view && !now.in_view);
