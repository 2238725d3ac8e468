import { useEffect, useState } from 'react';

export function clamp_percent(value: number): number {
  return Number.isFinite(value) ? Math.min(100, Math.max(0, value)) : 0;
}

/**
 * The value a meter shows: 0 when it first appears, then the clamped value from the next
 * animation frame on, so the style sheet's transition sweeps from the old value to the new one.
 */
export function use_shown_value(value: number): number {
  const [shown, setShown] = useState(0);
  useEffect(() => {
    const frame = requestAnimationFrame(() => setShown(clamp_percent(value)));
    return () => cancelAnimationFrame(frame);
  }, [value]);
  return shown;
}
