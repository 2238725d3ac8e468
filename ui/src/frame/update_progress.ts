// The self-updater reports its download over an ordered channel: "Started" with the total length
// (or null), one "Progress" per received chunk, then "Finished". This turns them into percentages.

export type UpdaterEvent =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

/**
 * A channel handler that adds up the chunks and, after each one, reports received / total × 100
 * rounded half up; with a missing or zero total it reports nothing. Other messages are ignored.
 */
export function download_progress(onPercent: (percent: number) => void): (message: unknown) => void {
  let total = 0;
  let received = 0;
  return (message) => {
    const { event, data } = (message ?? {}) as { event?: unknown; data?: Record<string, unknown> };
    if (event === 'Started') {
      total = typeof data?.contentLength === 'number' ? data.contentLength : 0;
      received = 0;
    } else if (event === 'Progress' && typeof data?.chunkLength === 'number') {
      received += data.chunkLength;
      if (total > 0) onPercent(Math.floor((received / total) * 100 + 0.5));
    }
  };
}
