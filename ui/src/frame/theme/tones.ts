// The five status tones and the colour token each one is drawn in.
export type Tone = 'ok' | 'warn' | 'err' | 'na' | 'info';

export const tone_color: Readonly<Record<Tone, string>> = {
  ok: 'var(--accent)',
  warn: 'var(--warn)',
  err: 'var(--err)',
  na: 'var(--muted)',
  info: 'var(--info)',
};

/** The square behind the icon of a reading that could not be made: neither good nor bad news. */
export const NEUTRAL_TILE = 'var(--slate-500)';
