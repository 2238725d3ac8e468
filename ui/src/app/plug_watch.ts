import type { CableDevice } from '../frame/records';

export interface PlugStep {
  /** The ids of this answer, compared against by the next one. */
  ids: ReadonlySet<string>;
  /** The device to announce, if any. */
  announce: CableDevice | null;
}

/**
 * One plug-detection answer against the ids of the previous successful one. The first answer only
 * seeds the ids, so devices plugged in before start announce nothing; of several new devices only
 * the first in answer order is announced.
 */
export function plug_step(previous: ReadonlySet<string> | null, answer: readonly CableDevice[]): PlugStep {
  const announce = previous ? (answer.find((device) => !previous.has(device.id)) ?? null) : null;
  return { ids: new Set(answer.map((device) => device.id)), announce };
}
