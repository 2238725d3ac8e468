import { useCallback, useEffect, useState } from 'react';
import * as native from '../frame/native_calls';
import type { StartupKey, StartupRecords } from '../shared/view_context';

const nothing_loaded: StartupRecords = {
  device: null,
  checks: null,
  deep: null,
  details: null,
  win: null,
  crashes: null,
  apps: null,
  startup: null,
};

/** A load answers undefined for what counts as failed though the call succeeded. */
type Load = [StartupKey, () => Promise<StartupRecords[StartupKey] | undefined>, StartupRecords[StartupKey]];

/** The eight loads in the order they are issued, each with its value on failure. */
const LOADS: Load[] = [
  ['device', native.device_info, null],
  ['checks', native.security_checks, []],
  ['deep', native.deep_info, null],
  ['details', native.hardware_details, null],
  // No extra record is a failed load too.
  ['win', () => native.win_extra().then((win) => win ?? undefined), null],
  ['crashes', native.system_crashes, null],
  ['apps', native.list_apps, []],
  ['startup', native.startup_items, []],
];

let begun: ReturnType<Load[1]>[] | null = null;

/**
 * Issues the loads as soon as the script runs, before the first frame is drawn, so that their
 * answers are on their way while the page renders; the first mount takes them in place of asking
 * again.
 */
export function begin_startup_loads(): void {
  begun = LOADS.map(([, ask]) => ask());
}

/**
 * The records read at mount and again on every refresh. All loads start at once; each answer is
 * stored as it arrives, and a record keeps its old value until its new answer is in. `failed`
 * holds the loads whose last answer was a failure or unusable, so that a page can tell a record
 * that is still coming from one that will not come.
 */
export function use_startup_records() {
  const [records, setRecords] = useState<StartupRecords>(nothing_loaded);
  const [failed, setFailed] = useState<ReadonlySet<StartupKey>>(() => new Set());
  const put = useCallback(<K extends StartupKey>(key: K, value: StartupRecords[K]) => {
    setRecords((old) => ({ ...old, [key]: value }));
  }, []);
  const mark = useCallback((key: StartupKey, failing: boolean) => {
    setFailed((old) => {
      if (old.has(key) === failing) return old;
      const next = new Set(old);
      if (failing) next.add(key);
      else next.delete(key);
      return next;
    });
  }, []);
  const refresh = useCallback(() => {
    const asked = begun ?? LOADS.map(([, ask]) => ask());
    begun = null;
    LOADS.forEach(([key, , fallback], i) => {
      const land = (value: StartupRecords[StartupKey] | undefined) => {
        put(key, value === undefined ? fallback : value);
        mark(key, value === undefined);
      };
      asked[i]!.then(
        (answer) => land(answer),
        () => land(undefined),
      );
    });
  }, [put, mark]);
  useEffect(refresh, [refresh]);
  return { records, failed, put, refresh };
}
