// The readings of one guided check: every command issued at once when the check opens, the
// network test after the benchmark, each answer kept as it arrives while the check is shown.

import { useEffect, useRef, useState } from 'react';
import { is_json_object } from '../../frame/is_json_object';
import * as native from '../../frame/native_calls';
import type { DeepInfo } from '../../frame/records';
import { run_net_speed_test } from '../../perf/net_speed';
import { FALLBACK_DETAILS } from '../../shared/report';
import { BENCH_FAILED, type Readings } from './check_flow';

/**
 * An awaited call that has not answered by then counts as failed, so a command that never
 * answers cannot hold the check in its automatic phase.
 */
export const CALL_LIMIT_MS = 120_000;


/**
 * The call's answer when `accept` takes it; `failed` when the call rejects, answers something
 * else, or is still out after the limit.
 */
function awaited<T>(ask: () => Promise<unknown>, accept: (answer: unknown) => boolean, failed: T): Promise<T> {
  return new Promise<T>((resolve) => {
    const timer = setTimeout(() => resolve(failed), CALL_LIMIT_MS);
    new Promise<unknown>((answer) => answer(ask()))
      .then(
        (answer) => resolve(accept(answer) ? (answer as T) : failed),
        () => resolve(failed),
      )
      .finally(() => clearTimeout(timer));
  });
}

const object_or_null = (answer: unknown) => answer === null || is_json_object(answer);

export function use_check_readings(root_deep: DeepInfo | null): Readings {
  // The root's deep record as the check opened; one that arrives later changes nothing here.
  const opened_with = useRef(root_deep);
  const [readings, setReadings] = useState<Readings>(() => (root_deep ? { deep: root_deep } : {}));

  useEffect(() => {
    let shown = true;
    const put = <K extends keyof Readings>(key: K) => (value: Readings[K]) => {
      if (shown) setReadings((old) => ({ ...old, [key]: value }));
    };

    // Not awaited: a failure or an answer of another shape leaves the reading out.
    const kept = <K extends 'software' | 'deep'>(key: K) => (answer: unknown) => {
      if (is_json_object(answer)) put(key)(answer as unknown as Readings[K]);
    };
    native.software_updates().then(kept('software'), () => {});
    awaited<Readings['win']>(native.win_extra, object_or_null, null).then(put('win'));
    awaited<Readings['crashes']>(native.system_crashes, is_json_object, null).then(put('crashes'));
    if (!opened_with.current) {
      native.deep_info().then(kept('deep'), () => {});
    }
    awaited<Readings['bench']>(native.run_benchmarks, is_json_object, BENCH_FAILED).then((bench) => {
      put('bench')(bench);
      // A check left before its benchmark answered measures no network.
      if (!shown) return;
      void awaited<Readings['net']>(run_net_speed_test, object_or_null, null).then(put('net'));
    });
    awaited<Readings['details']>(native.hardware_details, is_json_object, FALLBACK_DETAILS).then(put('details'));
    awaited<Readings['checks']>(native.security_checks, Array.isArray, []).then(put('checks'));

    return () => {
      shown = false;
    };
  }, []);

  return readings;
}
