// The five status tones and the colour token each one is drawn in.
export type Tone = 'ok' | 'warn' | 'err' | 'na' | 'info';

export const tone_color: Readonly<Record<Tone, string>> = {
  ok: 'var(--accent)',
  warn: 'var(--warn)',
  err: 'var(--err)',
  na: 'var(--muted)',
  info: 'var(--info)',
};
