import { useCallback, useEffect, useState } from 'react';
import { is_json_object } from '../frame/is_json_object';
import * as native from '../frame/native_calls';
import {
  readable_checks,
  readable_crashes,
  readable_deep,
  readable_details,
  readable_device,
  type Fields,
} from '../frame/readable_records';
import type { InstalledApp, StartupItem } from '../frame/records';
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

/** A reader gives nothing for an answer that is not the record asked for. */
type Load = [
  StartupKey,
  () => Promise<unknown>,
  StartupRecords[StartupKey],
  (answer: unknown) => StartupRecords[StartupKey] | undefined,
];

/** An object answer read field by field; anything else, or what the reader refuses, is unusable. */
const object_read =
  <T>(read: (f: Fields) => T | null) =>
  (answer: unknown): T | undefined =>
    is_json_object(answer) ? (read(answer) ?? undefined) : undefined;

/** A list answer as it stands; anything else is unusable. */
const list_read = <T>(answer: unknown): T[] | undefined => (Array.isArray(answer) ? (answer as T[]) : undefined);

/**
 * The eight loads in the order they are issued, each with its value on failure and the reader
 * that gives every field of its answer the type the pages draw it as.
 */
const LOADS: Load[] = [
  ['device', native.device_info, null, object_read(readable_device)],
  ['checks', native.security_checks, [], (answer) => (Array.isArray(answer) ? readable_checks(answer) : undefined)],
  ['deep', native.deep_info, null, object_read(readable_deep)],
  ['details', native.hardware_details, null, object_read(readable_details)],
  ['win', native.win_extra, null, object_read((f) => f)],
  ['crashes', native.system_crashes, null, object_read(readable_crashes)],
  ['apps', native.list_apps, [], list_read<InstalledApp>],
  ['startup', native.startup_items, [], list_read<StartupItem>],
];

let begun: Promise<unknown>[] | null = null;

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
    LOADS.forEach(([key, , fallback, read], i) => {
      const land = (value: StartupRecords[StartupKey] | undefined) => {
        put(key, value === undefined ? fallback : value);
        mark(key, value === undefined);
      };
      asked[i]!.then(
        (answer) => land(read(answer)),
        () => land(undefined),
      );
    });
  }, [put, mark]);
  useEffect(refresh, [refresh]);
  return { records, failed, put, refresh };
}
