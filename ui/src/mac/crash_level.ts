import type { CrashSummary } from '../frame/records';
import { NEUTRAL_TILE } from '../frame/theme/tones';
import type { IconName } from '../frame/widgets';

export type CrashLevel = 'ok' | 'warn' | 'bad';

/** Kernel panics decide on a Mac; hardware errors and power losses only count where they are logged. */
export function crash_level(summary: Pick<CrashSummary, 'system' | 'hw' | 'power'>): CrashLevel {
  if (summary.system >= 5 || (summary.hw ?? 0) > 0) return 'bad';
  if (summary.system >= 2 || (summary.power ?? 0) >= 5) return 'warn';
  return 'ok';
}

/** The level a page shows: unknown while the system's own log could not be read. */
export type ShownCrashLevel = CrashLevel | 'unknown';

export const shown_crash_level = (summary: CrashSummary): ShownCrashLevel =>
  summary.ok ? crash_level(summary) : 'unknown';

export const CRASH_LEVEL_LOOK: Readonly<Record<ShownCrashLevel, { color: string; icon: IconName }>> = {
  ok: { color: 'var(--green-600)', icon: 'check' },
  warn: { color: 'var(--amber-600)', icon: 'warn' },
  bad: { color: 'var(--red-600)', icon: 'warn' },
  unknown: { color: NEUTRAL_TILE, icon: 'na' },
};
