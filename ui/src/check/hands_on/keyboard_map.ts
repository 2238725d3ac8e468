// The keys the keyboard test asks for, by the `code` of the web's key events, and their labels.

const FUNCTION_KEYS = Array.from({ length: 12 }, (_, i) => `F${i + 1}`);
const DIGITS = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0'].map((d) => `Digit${d}`);
const letters = (row: string) => [...row].map((c) => `Key${c}`);

export const keyboard_rows: readonly (readonly string[])[] = [
  ['Escape', ...FUNCTION_KEYS],
  ['Backquote', ...DIGITS, 'Minus', 'Equal', 'Backspace'],
  ['Tab', ...letters('QWERTYUIOP'), 'BracketLeft', 'BracketRight', 'Backslash'],
  ['CapsLock', ...letters('ASDFGHJKL'), 'Semicolon', 'Quote', 'Enter'],
  ['ShiftLeft', ...letters('ZXCVBNM'), 'Comma', 'Period', 'Slash', 'ShiftRight'],
  ['ControlLeft', 'AltLeft', 'MetaLeft', 'Space', 'MetaRight', 'AltRight', 'ArrowLeft', 'ArrowUp', 'ArrowDown', 'ArrowRight'],
];

export const mapped_codes: ReadonlySet<string> = new Set(keyboard_rows.flat());

/**
 * Older names of mapped keys that WebKitGTK still gives (2.50 under X11): the keys beside the
 * space bar that carry ⌘ on a Mac and the Windows logo on a PC keyboard.
 */
const OLD_CODES: Readonly<Record<string, string>> = { OSLeft: 'MetaLeft', OSRight: 'MetaRight' };

/** The map's code for a key event's `code`. */
export const map_code = (code: string): string => OLD_CODES[code] ?? code;

const WIDTHS: Readonly<Record<string, number>> = {
  Backspace: 1.6,
  Tab: 1.5,
  CapsLock: 1.8,
  Enter: 1.8,
  ShiftLeft: 2.2,
  ShiftRight: 2.2,
  Space: 5,
};

/** The key's share of its row. */
export const key_width = (code: string): number => WIDTHS[code] ?? 1;

const LABELS: Readonly<Record<string, string>> = {
  Escape: 'Esc',
  Backquote: '`',
  Minus: '-',
  Equal: '=',
  Backspace: '⌫',
  Tab: 'Tab',
  BracketLeft: '[',
  BracketRight: ']',
  Backslash: '\\',
  CapsLock: 'Caps',
  Semicolon: ';',
  Quote: "'",
  Enter: 'Enter',
  ShiftLeft: 'Shift',
  ShiftRight: 'Shift',
  Comma: ',',
  Period: '.',
  Slash: '/',
  Space: 'Space',
  ArrowLeft: '←',
  ArrowUp: '↑',
  ArrowDown: '↓',
  ArrowRight: '→',
};

const MODIFIERS: Readonly<Record<string, [mac: string, other: string]>> = {
  ControlLeft: ['⌃', 'Ctrl'],
  AltLeft: ['⌥', 'Alt'],
  AltRight: ['⌥', 'Alt'],
  MetaLeft: ['⌘', 'Win'],
  MetaRight: ['⌘', 'Win'],
};

export function key_label(code: string, mac: boolean): string {
  const modifier = MODIFIERS[code];
  if (modifier) return mac ? modifier[0] : modifier[1];
  return LABELS[code] ?? code.replace(/^(Key|Digit)/, '');
}
