import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { resolve_theme, use_theme } from './use_theme';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** A system appearance that the test can switch, seen through matchMedia. */
class FakeSystem {
  dark = false;
  listeners = new Set<() => void>();
  install() {
    window.matchMedia = ((query: string) => {
      expect(query).toBe('(prefers-color-scheme: dark)');
      const system = this;
      return {
        get matches() {
          return system.dark;
        },
        addEventListener: (_: string, listener: () => void) => system.listeners.add(listener),
        removeEventListener: (_: string, listener: () => void) => system.listeners.delete(listener),
      } as unknown as MediaQueryList;
    }) as typeof window.matchMedia;
  }
  switch_to(dark: boolean) {
    this.dark = dark;
    act(() => this.listeners.forEach((listener) => listener()));
  }
}

function Themed({ word }: { word: string }) {
  use_theme(word);
  return null;
}

let root: Root;
let system: FakeSystem;
const theme = () => document.documentElement.getAttribute('data-theme');
const show = (word: string) => act(() => root.render(<Themed word={word} />));

beforeEach(() => {
  system = new FakeSystem();
  system.install();
  root = createRoot(document.createElement('div'));
  document.documentElement.removeAttribute('data-theme');
});

afterEach(() => act(() => root.unmount()));

describe('resolve_theme', () => {
  it.each([
    ['system', true, 'dark'],
    ['system', false, 'light'],
    ['dark', false, 'dark'],
    ['light', true, 'light'],
    ['sepia', true, 'sepia'],
  ])('%s on a %s-dark system gives %s', (word, dark, expected) => {
    expect(resolve_theme(word, dark)).toBe(expected);
  });
});

describe('use_theme', () => {
  it('follows the system live with "system"', () => {
    system.dark = true;
    show('system');
    expect(theme()).toBe('dark');
    system.switch_to(false);
    expect(theme()).toBe('light');
    system.switch_to(true);
    expect(theme()).toBe('dark');
  });

  it('keeps a chosen theme whatever the system does', () => {
    show('dark');
    system.switch_to(true);
    system.switch_to(false);
    expect(theme()).toBe('dark');
  });

  it('switches words and stops listening when it goes away', () => {
    show('system');
    show('light');
    expect(theme()).toBe('light');
    expect(system.listeners.size).toBe(1);
    act(() => root.unmount());
    expect(system.listeners.size).toBe(0);
    root = createRoot(document.createElement('div'));
  });

  it('sets an unknown word as it stands', () => {
    show('sepia');
    expect(theme()).toBe('sepia');
  });

  it('falls back to the light appearance without matchMedia', () => {
    (window as { matchMedia?: unknown }).matchMedia = undefined;
    show('system');
    expect(theme()).toBe('light');
  });
});
