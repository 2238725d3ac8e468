import { describe, expect, it } from 'vitest';
import { glued_pieces } from './glue';

/** The pieces drawn on one line in brackets. */
const shown = (text: string) => glued_pieces(text).map((p) => (p.glued ? `[${p.text}]` : p.text)).join('');

describe('glued_pieces', () => {
  it.each([
    ['2.42 GHz', '[2.42 GHz]'],
    ['494,4 GB', '[494,4 GB]'],
    ['1,234.5 MB', '[1,234.5 MB]'],
    ['Color LCD · 1512 × 982 @ 120 Hz', 'Color LCD · 1512 × 982 @ [120 Hz]'],
    ['↓ 4.2 · ↑ 0.3 Mbps', '↓ 4.2 · ↑ [0.3 Mbps]'],
    ['Write 850 MB/s · Read 920 MB/s', 'Write [850 MB/s] · Read [920 MB/s]'],
    ['1 d 1 h', '[1 d] [1 h]'],
    ['~18 h 31 min', '~[18 h] [31 min]'],
    ['18 giờ 31 phút', '[18 giờ] [31 phút]'],
    ['96 W · Charging', '[96 W] · Charging'],
    ['5100 / 6600 mAh', '5100 / [6600 mAh]'],
    ['-50 dBm', '[-50 dBm]'],
    ['05/20/2025, 08:15 AM', '[05/20/2025, 08:15 AM]'],
    ['05/20/2025, 08:15\u202fPM · Kernel panic', '[05/20/2025, 08:15\u202fPM] · Kernel panic'],
    ['08:15 20/05/2025', '[08:15 20/05/2025]'],
    ['Viewable until 12:26 PM', 'Viewable until [12:26 PM]'],
    ['10 cores', '[10 cores]'],
    ['1 day, 3 days ago', '[1 day], [3 days] ago'],
    ['crashed 2 times in 90 days', 'crashed 2 times in [90 days]'],
    ['7 ngày · 19 nhân · 2 năm trước', '[7 ngày] · [19 nhân] · [2 năm] trước'],
    // A count with a word, a figure before a longer word, and the digits of an id keep their breaks.
    ['2 slots, 1 in use', '2 slots, 1 in use'],
    ['16 GBit', '16 GBit'],
    ['a4:c3:f0:12:34:56', 'a4:c3:f0:12:34:56'],
    ['Apple M2 Pro', 'Apple M2 Pro'],
    ['', ''],
  ])('%j is drawn as %j', (text, expected) => {
    expect(shown(text)).toBe(expected);
  });

  it('gives the text back whole', () => {
    const text = 'Measured 05/20/2025, 08:15 AM · Download 120 Mbps · latency 18 ms';
    expect(glued_pieces(text).map((p) => p.text).join('')).toBe(text);
  });
});
