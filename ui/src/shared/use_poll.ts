import { useEffect, useRef } from 'react';

/**
 * Calls `ask` at once and then every `every_ms`, handing each answer to `take` while the caller is
 * mounted. A failed call is skipped. A tick is also skipped while the previous call is still
 * outstanding, so a slow command never piles up calls behind it.
 */
export function use_poll<T>(ask: () => Promise<T>, every_ms: number, take: (answer: T) => void, enabled = true): void {
  const handler = useRef({ ask, take });
  useEffect(() => {
    handler.current = { ask, take };
  });
  useEffect(() => {
    if (!enabled) return undefined;
    let mounted = true;
    let outstanding = false;
    const tick = () => {
      if (outstanding) return;
      outstanding = true;
      new Promise<T>((resolve) => resolve(handler.current.ask()))
        .then(
          (answer) => {
            if (mounted) handler.current.take(answer);
          },
          () => {},
        )
        .finally(() => {
          outstanding = false;
        });
    };
    tick();
    const timer = setInterval(tick, every_ms);
    return () => {
      mounted = false;
      clearInterval(timer);
    };
  }, [every_ms, enabled]);
}
