import type { LiveStats } from '../frame/records';

/** One point of the live history. */
export interface LiveSample {
  cpu: number;
  mem: number;
  down: number;
  up: number;
}

/** Five minutes of samples at one every two seconds. */
export const MAX_SAMPLES = 150;

export function live_sample(stats: LiveStats): LiveSample {
  return {
    cpu: stats.cpu_pct,
    mem: stats.mem_total_gb === 0 ? 0 : (stats.mem_used_gb / stats.mem_total_gb) * 100,
    down: stats.net_down_mbps,
    up: stats.net_up_mbps,
  };
}

/** The list with the sample appended, keeping the newest MAX_SAMPLES. */
export function append_sample(samples: readonly LiveSample[], sample: LiveSample): LiveSample[] {
  return [...samples, sample].slice(-MAX_SAMPLES);
}
