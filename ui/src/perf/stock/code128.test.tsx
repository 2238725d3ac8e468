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
  const svg = (value: string) => {
    const shown = mount(<Code128Barcode value={value} />);
    const image = shown.host.querySelector('svg');
    const facts = image && {
      viewBox: image.getAttribute('viewBox'),
      width: image.style.width,
      label: image.getAttribute('aria-label'),
      bars: image.querySelectorAll('rect').length,
      first: image.querySelector('rect')?.getAttribute('x'),
    };
    shown.unmount();
    return facts;
  };

  it.each([
    // 12 characters: 10 + 11 + 12 × 11 + 11 + 13 + 10 = 187 modules, too many for 2 px each.
    ['C02XK1ZZJG5H', { viewBox: '0 0 187 46', width: '360px', label: 'C02XK1ZZJG5H', bars: 3 * 14 + 4, first: '10' }],
    ['A', { viewBox: '0 0 66 46', width: '132px', label: 'A', bars: 3 * 3 + 4, first: '10' }],
    ['SN–1', null],
  ])('of %j', (value, facts) => {
    expect(svg(value)).toEqual(facts);
  });
});
