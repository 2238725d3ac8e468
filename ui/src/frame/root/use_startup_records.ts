import { useCallback, useEffect, useState } from 'react';
import * as native from '../native_calls';
import type {
  CrashSummary,
  DeepInfo,
  DeviceInfo,
  HardwareDetails,
  InstalledApp,
  JsonObject,
  SecurityCheck,
  StartupItem,
} from '../records';

export interface StartupRecords {
  device: DeviceInfo | null;
  checks: SecurityCheck[] | null;
  deep: DeepInfo | null;
  details: HardwareDetails | null;
  win: JsonObject | null;
  crashes: CrashSummary | null;
  apps: InstalledApp[] | null;
  startup: StartupItem[] | null;
}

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

type Key = keyof StartupRecords;
type Load = [Key, () => Promise<unknown>, StartupRecords[Key]];

/** The eight loads in the order they are issued, each with its value on failure. */
const LOADS: Load[] = [
  ['device', native.device_info, null],
  ['checks', native.security_checks, []],
  ['deep', native.deep_info, null],
  ['details', native.hardware_details, null],
  ['win', native.win_extra, null],
  ['crashes', native.system_crashes, null],
  ['apps', native.list_apps, []],
  ['startup', native.startup_items, []],
];

/** A list load that answered something other than a list counts as failed. */
function accepted(answer: unknown, failed: StartupRecords[Key]): unknown {
  return Array.isArray(failed) && !Array.isArray(answer) ? failed : answer;
}

/**
 * The records read at mount and again on every refresh. All loads start at once; each answer is
 * stored as it arrives, and a record keeps its old value until its new answer is in.
 */
export function use_startup_records() {
  const [records, setRecords] = useState<StartupRecords>(nothing_loaded);
  const put = useCallback(<K extends Key>(key: K, value: StartupRecords[K]) => {
    setRecords((old) => ({ ...old, [key]: value }));
  }, []);
  const refresh = useCallback(() => {
    for (const [key, ask, failed] of LOADS) {
      ask().then(
        (answer) => put(key, accepted(answer, failed) as StartupRecords[Key]),
        () => put(key, failed),
      );
    }
  }, [put]);
  useEffect(refresh, [refresh]);
  return { records, put, refresh };
}
