// Code 128 in its character set B: every printable ASCII character, which covers serials, IMEIs
// and model numbers as a handheld scanner reads them.

/**
 * The element widths of symbols 0 to 104 (bar, space, bar, space, bar, space; 11 modules each);
 * symbol 104 is Start B.
 */
export const CODE128_SYMBOLS: readonly string[] = [
  '212222', '222122', '222221', '121223', '121322', '131222', '122213', '122312', '132212', '221213',
  '221312', '231212', '112232', '122132', '122231', '113222', '123122', '123221', '223211', '221132',
  '221231', '213212', '223112', '312131', '311222', '321122', '321221', '312212', '322112', '322211',
  '212123', '212321', '232121', '111323', '131123', '131321', '112313', '132113', '132311', '211313',
  '231113', '231311', '112133', '112331', '132131', '113123', '113321', '133121', '313121', '211331',
  '231131', '213113', '213311', '213131', '311123', '311321', '331121', '312113', '312311', '332111',
  '314111', '221411', '431111', '111224', '111422', '121124', '121421', '141122', '141221', '112214',
  '112412', '122114', '122411', '142112', '142211', '241211', '221114', '413111', '241112', '134111',
  '111242', '121142', '121241', '114212', '124112', '124211', '411212', '421112', '421211', '212141',
  '214121', '412121', '111143', '111341', '131141', '114113', '114311', '411113', '411311', '113141',
  '114131', '311141', '411131', '211412', '211214',
];

const START_B = 104;
const STOP = '2331112';
/** Blank modules on each side, so a scanner finds where the symbol starts. */
export const QUIET_ZONE = 10;

/**
 * The element widths of the whole symbol (start, data, checksum, stop), or nothing when a
 * character lies outside the codes 32 to 126.
 */
export function code128_pattern(text: string): string | null {
  const values: number[] = [];
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code < 32 || code > 126) return null;
    values.push(code - 32);
  }
  const checksum = values.reduce((sum, value, i) => sum + value * (i + 1), START_B) % 103;
  return [START_B, ...values, checksum].map((v) => CODE128_SYMBOLS[v]).join('') + STOP;
}
