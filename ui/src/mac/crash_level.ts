import type { CrashSummary } from '../frame/records';
import type { IconName } from '../frame/widgets';

export type CrashLevel = 'ok' | 'warn' | 'bad';

/** Kernel panics decide on a Mac; hardware errors and power losses only count where they are logged. */
export function crash_level(summary: Pick<CrashSummary, 'system' | 'hw' | 'power'>): CrashLevel {
  if (summary.system >= 5 || (summary.hw ?? 0) > 0) return 'bad';
  if (summary.system >= 2 || (summary.power ?? 0) >= 5) return 'warn';
  return 'ok';
}

export const CRASH_LEVEL_LOOK: Readonly<Record<CrashLevel, { color: string; icon: IconName }>> = {
  ok: { color: '#16a34a', icon: 'check' },
  warn: { color: '#d97706', icon: 'warn' },
  bad: { color: '#dc2626', icon: 'warn' },
};
