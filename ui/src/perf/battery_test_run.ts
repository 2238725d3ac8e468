// One run of the battery runtime test: the battery sampled every 5 s on battery power for up to
// 10 minutes, the processor kept busy in the heavy mode, and the run kept when it says enough.

import * as native from '../frame/native_calls';
import type { BatterySample } from '../frame/records';
import { battery_runtime_estimate, save_battery_run, type BatteryMode, type BatteryRun } from './battery_runs';

export const TEST_MS = 600_000;
export const SAMPLE_MS = 5000;
/** Shorter runs are not kept. */
export const KEEP_MIN_MS = 120_000;
/** The length of each processor load of the heavy mode. */
const HEAVY_SECS = 30;

export interface BatteryTestRun {
  /** When the run began, in milliseconds. */
  readonly start: number;
  /** The samples so far, oldest first. */
  readonly samples: readonly BatterySample[];
  /** Asks the run to end; it does once its current wait is over. */
  stop(): void;
  /** Ends the run at once, for a page that is going away: no further command is started. */
  leave(): void;
}

export interface RunHooks {
  /** A sample was added. */
  sampled(): void;
  /**
   * The run is over, and kept when it lasted long enough and gave an estimate; `unsaved` is such a
   * run that storage could not take.
   */
  ended(unsaved: BatteryRun | null): void;
}

export function start_battery_test(mode: BatteryMode, hooks: RunHooks): BatteryTestRun {
  const start = Date.now();
  const samples: BatterySample[] = [];
  let stopped = false;
  let ended = false;
  const going = () => !stopped && Date.now() - start < TEST_MS;

  // Waits that leaving the page cuts short.
  const wakers = new Set<() => void>();
  const pause = (ms: number) =>
    new Promise<void>((resolve) => {
      const done = () => {
        clearTimeout(timer);
        wakers.delete(done);
        resolve();
      };
      const timer = setTimeout(done, Math.max(0, ms));
      wakers.add(done);
    });

  const end = () => {
    if (ended) return;
    ended = true;
    stopped = true;
    const elapsed = Date.now() - start;
    const { hours, watts } = battery_runtime_estimate(samples, elapsed);
    let unsaved: BatteryRun | null = null;
    if (hours !== null && elapsed >= KEEP_MIN_MS) {
      const kept = { at: new Date().toISOString(), mode, hours, watts, mins: Math.round(elapsed / 60_000) };
      if (!save_battery_run(kept)) unsaved = kept;
    }
    hooks.ended(unsaved);
  };

  const sample_loop = async () => {
    while (going()) {
      const sample = await native.battery_sample().catch(() => null);
      if (ended) return;
      // Power connected: the run is over, and this sample says nothing about the battery.
      if (sample?.plugged) break;
      if (sample) {
        samples.push(sample);
        hooks.sampled();
      }
      await pause(SAMPLE_MS);
    }
    end();
  };

  const load_loop = async () => {
    while (going()) {
      const began = Date.now();
      await native.stress_cpu(HEAVY_SECS).catch(() => null);
      // A load refused or cut short waits out its time rather than being asked for again at once.
      await pause(began + HEAVY_SECS * 1000 - Date.now());
    }
  };

  if (mode === 'heavy') void load_loop();
  void sample_loop();
  return {
    start,
    samples,
    stop: () => {
      stopped = true;
    },
    leave: () => {
      end();
      wakers.forEach((wake) => wake());
    },
  };
}
