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
