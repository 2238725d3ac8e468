// The course of one guided check: what it waits for, which tests it asks, how far along it is,
// and the report it ends in.

import type {
  BenchmarkResult,
  CrashSummary,
  DeepInfo,
  DeviceInfo,
  HardwareDetails,
  JsonObject,
  NetSpeedResult,
  SecurityCheck,
  SoftwareUpdates,
} from '../../frame/records';
import type { Purpose } from '../../shared/history';
import { TEST_IDS, type TestId } from '../hands_on/test_ids';
import { FALLBACK_DETAILS, type Report, type TestOutcome } from '../../shared/report';
import { new_report_id } from '../../shared/report_store';
import { score_report } from '../../shared/score';
import { check_unread, reading_unread } from '../../frame/security_checks';
import { unreachable } from '../../frame/unreachable';
import { crashes_unread, disk_unread } from '../../shared/unread_readings';

/** The benchmark's answer when it failed. */
export const BENCH_FAILED: BenchmarkResult = {
  disk_write_mbs: null,
  disk_read_mbs: null,
  cpu_single: null,
  cpu_multi: null,
  threads: 0,
  cpu_sustain_pct: null,
};

/** The benchmark's measured figures: one it could not measure leaves its line unticked. */
const BENCH_FIGURES = ['disk_write_mbs', 'disk_read_mbs', 'cpu_single', 'cpu_multi'] as const;

/** What the check has read so far; a missing key has not answered yet, null answered nothing. */
export interface Readings {
  details?: HardwareDetails;
  checks?: SecurityCheck[];
  software?: SoftwareUpdates;
  deep?: DeepInfo;
  win?: JsonObject | null;
  crashes?: CrashSummary | null;
  bench?: BenchmarkResult;
  net?: NetSpeedResult | null;
}

/** The tests asked only where the hardware sheet says the part is there. */
const PART_FLAGS: Partial<Record<TestId, 'has_speaker' | 'has_mic' | 'has_camera'>> = {
  speaker: 'has_speaker',
  mic: 'has_mic',
  camera: 'has_camera',
};

const has_part = (details: HardwareDetails, test: TestId) => {
  const flag = PART_FLAGS[test];
  return flag === undefined || details[flag];
};

/** The tests of this machine, in order; none until the hardware sheet is in. */
export function test_list(details: HardwareDetails | undefined): TestId[] {
  return details ? TEST_IDS.filter((test) => has_part(details, test)) : [];
}

/**
 * The answers, then every test the sheet ruled out as "absent": the result says the part is not
 * there, rather than leaving the test out as if it had never been thought of.
 */
function with_ruled_out(manual: Record<string, TestOutcome>, details: HardwareDetails): Record<string, TestOutcome> {
  const absent = TEST_IDS.filter((test) => !has_part(details, test)).map((test) => [test, 'absent'] as const);
  return { ...manual, ...Object.fromEntries(absent) };
}

export const AUTO_ITEMS = ['config', 'battery', 'disk', 'lock', 'crash', 'conn', 'perf', 'net'] as const;
export type AutoItem = (typeof AUTO_ITEMS)[number];

export function item_done(item: AutoItem, readings: Readings): boolean {
  switch (item) {
    case 'config':
    case 'battery':
    case 'disk':
      return readings.details !== undefined;
    case 'lock':
      return readings.checks !== undefined;
    case 'crash':
      return readings.crashes !== undefined;
    case 'conn':
      return readings.deep !== undefined;
    case 'perf':
      return readings.bench !== undefined;
    case 'net':
      return readings.net !== undefined;
    default:
      return unreachable(item);
  }
}

/** An item that is done without its reading: it counts as done, but is no good news. */
export function item_unread(item: AutoItem, readings: Readings): boolean {
  const { checks, details, crashes, bench, net } = readings;
  switch (item) {
    case 'config':
    case 'battery':
      // The sheet stands in for one that failed to load: nothing of the machine was read.
      return details === FALLBACK_DETAILS;
    case 'perf':
      return bench !== undefined && BENCH_FIGURES.some((figure) => bench[figure] === null);
    case 'net':
      return net === null;
    case 'lock':
      return checks !== undefined && (check_unread(checks, 'activation_lock') || reading_unread(checks, 'mdm'));
    case 'disk':
      return details !== undefined && disk_unread(details);
    case 'crash':
      return crashes !== undefined && crashes_unread(crashes);
    case 'conn':
      return false;
    default:
      return unreachable(item);
  }
}

/** Every awaited reading is in; software updates and deep details are not waited for. */
export function is_settled(readings: Readings): boolean {
  const { details, checks, bench, net, win, crashes } = readings;
  return [details, checks, bench, net, win, crashes].every((r) => r !== undefined);
}

/** The minutes a round of `tests` hands-on tests takes, at 0.7 minute each, halves up. */
const test_minutes = (tests: number) => Math.floor((tests * 7 + 5) / 10);

/** The estimate of the device check page: two minutes of readings and the six tests. */
export const CHECK_MINUTES = test_minutes(6) + 2;

export interface StepCounter {
  /** Step i of n. */
  i: number;
  n: number;
  minutes: number;
  /** The progress bar's fill, 0 to 1. */
  value: number;
}

/** Where a check with `tests` tests is at `step` (−1 automatic, then the tests, then the question). */
export function step_counter(tests: number, step: number, purpose: Purpose): StepCounter {
  const n = tests + 1 + (purpose === 'deep' ? 1 : 0);
  const i = step < 0 ? 1 : step + 2;
  const minutes = Math.max(1, test_minutes(tests - Math.max(0, step)));
  return { i, n, minutes, value: (i - 1) / n };
}

/** Where the check goes when it reaches step k: a test, the purpose question, or its end. */
export function move_at(k: number, tests: number, purpose: Purpose): 'test' | 'question' | 'finish' {
  if (k < tests) return 'test';
  return purpose === 'deep' ? 'question' : 'finish';
}

export interface CheckEnd {
  purpose: Purpose;
  device: DeviceInfo;
  readings: Readings;
  manual: Record<string, TestOutcome>;
  reqCode?: string;
}

/** The scored report, its fields in the order the store keeps them. */
export function assemble_report({ purpose, device, readings, manual, reqCode }: CheckEnd, now = new Date()): Report {
  const details = readings.details ?? FALLBACK_DETAILS;
  const draft = {
    id: new_report_id(),
    createdAt: now.toISOString(),
    purpose,
    device,
    details,
    checks: readings.checks ?? [],
    manual: with_ruled_out(manual, details),
    win: readings.win ?? null,
    crashes: readings.crashes ?? null,
  };
  const report: Report = { ...draft, ...score_report(draft) };
  if (readings.software) report.software = readings.software;
  if (readings.deep) report.deep = readings.deep;
  report.bench = readings.bench ?? BENCH_FAILED;
  report.net = readings.net ?? null;
  if (reqCode !== undefined) report.reqCode = reqCode;
  return report;
}
