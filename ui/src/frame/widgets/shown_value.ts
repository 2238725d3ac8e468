import { useEffect, useState } from 'react';

/** Steps of the shown value: about a pixel of a meter, so a change too small to see moves nothing. */
const STEPS_PER_PERCENT = 2;

export function clamp_percent(value: number): number {
  if (!Number.isFinite(value)) return 0;
  return Math.round(Math.min(100, Math.max(0, value)) * STEPS_PER_PERCENT) / STEPS_PER_PERCENT;
}

/**
 * The value a meter shows: 0 when it first appears, then the clamped value from the next
 * animation frame on, so the style sheet's transition sweeps from the old value to the new one.
 * A new value that shows the same as the old one changes nothing, so it starts no transition.
 */
export function use_shown_value(value: number): number {
  const [shown, setShown] = useState(0);
  const target = clamp_percent(value);
  useEffect(() => {
    const frame = requestAnimationFrame(() => setShown(target));
    return () => cancelAnimationFrame(frame);
  }, [target]);
  return shown;
}
