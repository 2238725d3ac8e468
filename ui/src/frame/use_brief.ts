import { useEffect, useRef, useState } from 'react';

/**
 * A value that holds for `ms` after it was set and then clears itself, as a copy button's
 * "Copied" does; setting it again starts the time anew.
 */
export function use_brief<T>(ms: number): [T | null, (value: T) => void] {
  const [value, setValue] = useState<T | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const show = (next: T) => {
    clearTimeout(timer.current);
    setValue(next);
    timer.current = setTimeout(() => setValue(null), ms);
  };
  return [value, show];
}
