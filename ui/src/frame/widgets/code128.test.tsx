import { describe, expect, it } from 'vitest';
import { mount } from '../../testing/render';
import { Code128Barcode } from './Code128Barcode';
import { CODE128_SYMBOLS, code128_pattern } from './code128';

const sum = (widths: string) => [...widths].reduce((s, w) => s + Number(w), 0);

describe('Code 128 set B', () => {
  it('has 105 distinct symbols of 11 modules each, up to Start B', () => {
    expect(CODE128_SYMBOLS).toHaveLength(105);
    expect(new Set(CODE128_SYMBOLS).size).toBe(105);
    expect(CODE128_SYMBOLS.filter((s) => !/^[1-4]{6}$/.test(s) || sum(s) !== 11)).toEqual([]);
    expect([CODE128_SYMBOLS[0], CODE128_SYMBOLS[104]]).toEqual(['212222', '211214']);
  });

  it.each([
    // Start B, the data, the checksum (104 + Σ value × position) mod 103, the stop.
    ['A', '211214' + '111323' + '131123' + '2331112'],
    ['', '211214' + '222122' + '2331112'],
    // " " is value 0 and "~" value 94: (104 + 0 × 1 + 94 × 2) mod 103 = 86.
    [' ~', '211214' + '212222' + '131141' + '411212' + '2331112'],
  ])('encodes %j', (text, pattern) => {
    expect(code128_pattern(text)).toBe(pattern);
  });

  it.each(['é', 'SN\n1', '\u007f', 'IMEI\u00a0'])('has no symbol for %j', (text) => {
    expect(code128_pattern(text)).toBeNull();
  });
});

describe('the barcode image', () => {
  const svg = (value: string, indent?: number) => {
    const shown = mount(<Code128Barcode value={value} indent={indent} />);
    const box = shown.host.firstElementChild as HTMLElement | null;
    const image = shown.host.querySelector('svg');
    const facts = image && {
      viewBox: image.getAttribute('viewBox'),
      width: image.style.width,
      label: image.getAttribute('aria-label'),
      bars: image.querySelectorAll('rect').length,
      first: image.querySelector('rect')?.getAttribute('x'),
      scrolls: box?.style.overflowX,
      indent: image.previousElementSibling instanceof HTMLElement ? image.previousElementSibling.style.flex : null,
    };
    shown.unmount();
    return facts;
  };

  const drawn = { scrolls: 'auto', indent: null, first: '10' };
  it.each([
    // Two pixels a module whatever the length, so that a scanner reads it from the screen:
    // 12 characters are 10 + 11 + 12 × 11 + 11 + 13 + 10 = 187 modules.
    ['C02XK1ZZJG5H', undefined, { ...drawn, viewBox: '0 0 187 46', width: '374px', label: 'C02XK1ZZJG5H', bars: 3 * 14 + 4 }],
    ['A', undefined, { ...drawn, viewBox: '0 0 66 46', width: '132px', label: 'A', bars: 3 * 3 + 4 }],
    ['x'.repeat(31), undefined, { ...drawn, viewBox: '0 0 396 46', width: '792px', label: 'x'.repeat(31), bars: 3 * 33 + 4 }],
    // The indent is the part that gives way first.
    ['A', 132, { ...drawn, viewBox: '0 0 66 46', width: '132px', label: 'A', bars: 3 * 3 + 4, indent: '0 1 132px' }],
    ['SN–1', undefined, null],
  ])('of %j indented %j', (value, indent, facts) => {
    expect(svg(value, indent)).toEqual(facts);
  });
});
