// Where a shown text must not break when a narrow column wraps it: a figure with its unit
// ("2.42 GHz", "@ 60 Hz", "90 days", "10 cores") and a date with its time. Only the display
// changes (the pieces are drawn without wrapping); translation texts and native values stay as
// they are, and every other break of the text stays allowed.

/** Units that follow a figure, as the tables, the native rows and both languages write them. */
const UNITS = [
  'KB', 'MB', 'GB', 'TB', 'Hz', 'kHz', 'MHz', 'GHz', 'MB/s', 'Mb/s', 'Mbps', 'MT/s',
  'ms', 's', 'min', 'h', 'd', 'W', 'Wh', 'V', 'mAh', 'RPM', 'dBm', '%', '°C',
  'second', 'seconds', 'minute', 'minutes', 'hour', 'hours', 'day', 'days', 'week', 'weeks',
  'month', 'months', 'year', 'years', 'core', 'cores',
  'giây', 'phút', 'giờ', 'ngày', 'tuần', 'tháng', 'năm', 'nhân',
];
const LONGEST_FIRST = [...UNITS].sort((a, b) => b.length - a.length);
const SPACE = '[ \\u00a0\\u202f]';
const FIGURE = '-?\\d[\\d.,]*';
const DATE = '\\d{1,2}/\\d{1,2}/\\d{4}';
const TIME = `(?<![\\p{N}:])\\d{1,2}:\\d{2}(?![\\p{N}:])(?:${SPACE}?[AP]M\\b)?`;
const GLUED = new RegExp(
  [
    // A unit only counts when no longer word goes on from it ("2 slots" is no figure).
    `${FIGURE}${SPACE}(?:${LONGEST_FIRST.join('|')})(?![\\p{L}\\p{N}])`,
    `${DATE},?${SPACE}${TIME}`,
    `${TIME}${SPACE}${DATE}`,
    // A time alone keeps its AM or PM.
    `${TIME}`,
  ].join('|'),
  'gu',
);

export interface TextPiece {
  text: string;
  /** Drawn on one line. */
  glued: boolean;
}

/** The text in pieces, in order; joined they give the text back. */
export function glued_pieces(text: string): TextPiece[] {
  const pieces: TextPiece[] = [];
  let at = 0;
  for (const match of text.matchAll(GLUED)) {
    if (match.index > at) pieces.push({ text: text.slice(at, match.index), glued: false });
    pieces.push({ text: match[0], glued: true });
    at = match.index + match[0].length;
  }
  if (at < text.length) pieces.push({ text: text.slice(at), glued: false });
  return pieces;
}
