// How the answer buttons of a hands-on test share their row: all on one line when they fit, else
// two lines of two (four buttons), else one full-width column, so that no button is left alone
// on a line below the others.

import { useLayoutEffect, useState, type RefObject } from 'react';

export type AnswerLayout = 'line' | 'pairs' | 'column';

const sum = (widths: readonly number[]) => widths.reduce((total, w) => total + w, 0);

/**
 * The layout for buttons of these natural widths, in order, in `room` px with `gap` px between
 * them. Two lines of two stand in columns, each as wide as its wider button.
 */
export function answer_layout(widths: readonly number[], room: number, gap: number): AnswerLayout {
  if (sum(widths) + gap * Math.max(0, widths.length - 1) <= room) return 'line';
  if (widths.length === 4) {
    const [a = 0, b = 0, c = 0, d = 0] = widths;
    if (Math.max(a, c) + Math.max(b, d) + gap <= room) return 'pairs';
  }
  return 'column';
}

/** A button's width with its content on one line, whatever width its layout gives it now. */
function natural_width(button: HTMLElement): number {
  const range = document.createRange();
  range.selectNodeContents(button);
  const style = getComputedStyle(button);
  const edges = [style.paddingLeft, style.paddingRight, style.borderLeftWidth, style.borderRightWidth];
  return Math.ceil(range.getBoundingClientRect().width + sum(edges.map(parseFloat)));
}

/** The layout of the buttons in `box`, measured again whenever its width or the fonts change. */
export function use_answer_layout(box: RefObject<HTMLElement | null>): AnswerLayout {
  const [layout, setLayout] = useState<AnswerLayout>('line');
  useLayoutEffect(() => {
    const element = box.current;
    if (!element || typeof ResizeObserver === 'undefined') return undefined;
    const measure = () => {
      const widths = [...element.querySelectorAll<HTMLElement>('button')].map(natural_width);
      const gap = parseFloat(getComputedStyle(element).columnGap) || 0;
      setLayout(answer_layout(widths, element.clientWidth, gap));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    let live = true;
    void document.fonts?.ready.then(() => live && measure());
    return () => {
      live = false;
      observer.disconnect();
    };
  }, [box]);
  return layout;
}
