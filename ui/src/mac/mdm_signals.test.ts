import { beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import { mdm_signal_map, signal_caption } from './mdm_signals';

beforeEach(() => set_language('en'));

describe('mdm_signal_map', () => {
  it.each([
    ['a clean Mac', 'a=0;b=0;c=0;d=;e=0;f=', { a: '0', b: '0', c: '0', d: '', e: '0', f: '' }],
    [
      'two blocked hosts and a disabled service',
      'a=0;b=1;c=0;d=deviceenrollment.apple.com,mdmenrollment.apple.com;e=1;f=com.apple.ManagedClient',
      {
        a: '0',
        b: '1',
        c: '0',
        d: 'deviceenrollment.apple.com,mdmenrollment.apple.com',
        e: '1',
        f: 'com.apple.ManagedClient',
      },
    ],
    ['a value cut at a second "="', 'a=1=2;d=x', { a: '1', d: 'x' }],
    ['pieces without "=" left out', 'a;b=1;;', { b: '1' }],
    ['an empty detail', '', {}],
    ['a detail that is no text', null, {}],
  ])('reads %s', (_, detail, want) => {
    expect(Object.fromEntries(mdm_signal_map(detail))).toEqual(want);
  });
});

describe('signal_caption', () => {
  it.each([
    [undefined, 'not found'],
    ['', 'not found'],
    ['0', 'not found'],
    ['1', 'yes'],
    ['x', 'yes'],
    ['deviceenrollment.apple.com', 'deviceenrollment.apple.com'],
    ['a.apple.com,b.apple.com', 'a.apple.com, b.apple.com'],
  ])('of %j is %j', (value, want) => {
    expect(signal_caption(value)).toBe(want);
  });
});
