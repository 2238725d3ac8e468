// The readings of one guided check: every command issued at once when the check opens, the
// network test after the benchmark, each answer kept as it arrives while the check is shown.

import { useEffect, useRef, useState } from 'react';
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


/** The call's answer; `failed` when the call rejects or is still out after the limit. */
function awaited<T>(ask: () => Promise<T>, failed: T): Promise<T> {
  return new Promise<T>((resolve) => {
    const timer = setTimeout(() => resolve(failed), CALL_LIMIT_MS);
    new Promise<T>((answer) => answer(ask()))
      .then(resolve, () => resolve(failed))
      .finally(() => clearTimeout(timer));
  });
}

export function use_check_readings(root_deep: DeepInfo | null): Readings {
  // The root's deep record as the check opened; one that arrives later changes nothing here.
  const opened_with = useRef(root_deep);
  const [readings, setReadings] = useState<Readings>(() => (root_deep ? { deep: root_deep } : {}));

  useEffect(() => {
    let shown = true;
    const put = <K extends keyof Readings>(key: K) => (value: Readings[K]) => {
      if (shown) setReadings((old) => ({ ...old, [key]: value }));
    };

    // Not awaited: a failure leaves the reading out.
    native.software_updates().then(put('software'), () => {});
    awaited<Readings['win']>(native.win_extra, null).then(put('win'));
    awaited<Readings['crashes']>(native.system_crashes, null).then(put('crashes'));
    if (!opened_with.current) {
      native.deep_info().then(put('deep'), () => {});
    }
    awaited<Readings['bench']>(native.run_benchmarks, BENCH_FAILED).then((bench) => {
      put('bench')(bench);
      // A check left before its benchmark answered measures no network.
      if (!shown) return;
      void awaited<Readings['net']>(run_net_speed_test, null).then(put('net'));
    });
    awaited<Readings['details']>(native.hardware_details, FALLBACK_DETAILS).then(put('details'));
    awaited<Readings['checks']>(native.security_checks, []).then(put('checks'));

    return () => {
      shown = false;
    };
  }, []);

  return readings;
}
