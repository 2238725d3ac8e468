import { useEffect } from 'react';

export type ThemeWord = 'system' | 'light' | 'dark';

const DARK_QUERY = '(prefers-color-scheme: dark)';

/** "system" follows the system's appearance; any other word stands as it is. */
export function resolve_theme(word: string, system_dark: boolean): string {
  if (word !== 'system') return word;
  return system_dark ? 'dark' : 'light';
}

/** Keeps the document's `data-theme` in step with the theme word and, for "system", the system. */
export function use_theme(word: string): void {
  useEffect(() => {
    const media = typeof window.matchMedia === 'function' ? window.matchMedia(DARK_QUERY) : undefined;
    const apply = () => {
      document.documentElement.setAttribute('data-theme', resolve_theme(word, media?.matches ?? false));
    };
    apply();
    if (!media) return undefined;
    // Older WebKit knows only addListener on media query lists.
    if (typeof media.addEventListener === 'function') {
      media.addEventListener('change', apply);
      return () => media.removeEventListener('change', apply);
    }
    media.addListener(apply);
    return () => media.removeListener(apply);
  }, [word]);
}
