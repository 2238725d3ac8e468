import { describe, expect, it } from 'vitest';
import { key_label, key_width, keyboard_rows, mapped_codes } from './keyboard_map';

describe('keyboard map', () => {
  it('holds 76 distinct codes in rows of 13, 14, 14, 13, 12 and 10', () => {
    expect(keyboard_rows.map((row) => row.length)).toEqual([13, 14, 14, 13, 12, 10]);
    expect(mapped_codes.size).toBe(76);
    expect([keyboard_rows[0]![12], keyboard_rows[1]![10], keyboard_rows[5]![3]]).toEqual(['F12', 'Digit0', 'Space']);
  });

  it.each([
    ['Escape', 'Esc', 'Esc'],
    ['Backquote', '`', '`'],
    ['Backslash', '\\', '\\'],
    ['Quote', "'", "'"],
    ['Backspace', '⌫', '⌫'],
    ['ShiftRight', 'Shift', 'Shift'],
    ['ArrowUp', '↑', '↑'],
    ['ControlLeft', '⌃', 'Ctrl'],
    ['AltRight', '⌥', 'Alt'],
    ['MetaLeft', '⌘', 'Win'],
    ['KeyQ', 'Q', 'Q'],
    ['Digit1', '1', '1'],
    ['F5', 'F5', 'F5'],
  ])('%s reads %j on a Mac and %j elsewhere', (code, mac, other) => {
    expect([key_label(code, true), key_label(code, false)]).toEqual([mac, other]);
  });

  it.each([
    ['Space', 5],
    ['ShiftLeft', 2.2],
    ['CapsLock', 1.8],
    ['Tab', 1.5],
    ['Backspace', 1.6],
    ['KeyA', 1],
  ])('%s takes a share of %d', (code, share) => {
    expect(key_width(code)).toBe(share);
  });
});
