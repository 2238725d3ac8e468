import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../../frame/i18n/translate';
import type { HardwareDetails } from '../../frame/records';
import { checks, crashes, draft } from '../../testing/report_fixtures';
import { FALLBACK_DETAILS } from '../../shared/report';
import {
  assemble_report,
  AUTO_ITEMS,
  BENCH_FAILED,
  CHECK_MINUTES,
  is_settled,
  item_done,
  item_unread,
  move_at,
  step_counter,
  test_list,
  type AutoItem,
  type Readings,
} from './check_flow';

const sheet = (over: Partial<HardwareDetails> = {}): HardwareDetails => ({ ...draft().details, ...over });

const bench = { disk_write_mbs: 2100, disk_read_mbs: 2800, cpu_single: 1400, cpu_multi: 9100, threads: 12, cpu_sustain_pct: 97 };

/** Everything awaited has answered. */
const settled: Readings = { details: sheet(), checks: checks(), win: null, crashes: crashes(), bench, net: { down_mbps: 88, ping_ms: 12 } };

beforeEach(() => set_language('en'));
afterEach(() => set_language('vi'));

describe('test list', () => {
  it.each([
    ['a full sheet', sheet(), ['display', 'keyboard', 'pointer', 'speaker', 'mic', 'camera']],
    ['no camera or microphone', sheet({ has_camera: false, has_mic: false }), ['display', 'keyboard', 'pointer', 'speaker']],
    ['no speaker', sheet({ has_speaker: false }), ['display', 'keyboard', 'pointer', 'mic', 'camera']],
    ['the fallback sheet', FALLBACK_DETAILS, ['display', 'keyboard', 'pointer', 'speaker', 'mic', 'camera']],
    ['no sheet yet', undefined, []],
  ])('for %s is %j', (_, details, expected) => {
    expect(test_list(details)).toEqual(expected);
  });
});

describe('automatic items', () => {
  const done = (readings: Readings) => AUTO_ITEMS.filter((item) => item_done(item, readings));

  it.each([
    ['nothing', {}, []],
    ['the sheet', { details: sheet() }, ['config', 'battery', 'disk']],
    ['checks, an empty crash answer and a failed network test', { checks: [], crashes: null, net: null }, ['lock', 'crash', 'net']],
    ['a deep record and the benchmark', { deep: {} as Readings['deep'], bench: BENCH_FAILED }, ['conn', 'perf']],
  ] as [string, Readings, string[]][])('with %s are done: %j', (_, readings, expected) => {
    expect(done(readings)).toEqual(expected);
  });

  it.each([
    ['everything read', settled, []],
    ['no security checks', { ...settled, checks: [] }, ['lock']],
    ['Activation Lock unknown', { ...settled, checks: checks({ activation_lock: 'unknown' }) }, ['lock']],
    ['management needing admin rights', { ...settled, checks: checks({ mdm: 'needs_admin' }) }, ['lock']],
    ['SIP alone unknown', { ...settled, checks: checks({ sip: 'unknown' }) }, []],
    ['the disk health unknown', { ...settled, details: sheet({ disk_health: 'unknown' }) }, ['disk']],
    ['no crash summary', { ...settled, crashes: null }, ['crash']],
    ['a crash log without the system log', { ...settled, crashes: crashes({ ok: false }) }, ['crash']],
    ['the sheet failed', { ...settled, details: FALLBACK_DETAILS }, ['config', 'battery', 'disk']],
    ['the benchmark failed', { ...settled, bench: BENCH_FAILED }, ['perf']],
    ['the disk speed not measured', { ...settled, bench: { ...bench, disk_read_mbs: null } }, ['perf']],
    ['the network test failed', { ...settled, net: null }, ['net']],
    ['nothing answered yet', {}, []],
  ] as [string, Readings, string[]][])('with %s are done without a reading: %j', (_, readings, expected) => {
    expect(AUTO_ITEMS.filter((item) => item_unread(item, readings))).toEqual(expected);
    // Done all the same: the count goes on.
    expect(expected.every((item) => item_done(item as AutoItem, readings))).toBe(true);
  });

  it('settle without software updates or deep details, but not without the Windows or crash answers', () => {
    expect(is_settled(settled)).toBe(true);
    expect(done(settled)).not.toContain('conn');
    expect(is_settled({ ...settled, win: undefined })).toBe(false);
    expect(is_settled({ ...settled, crashes: undefined })).toBe(false);
    expect(is_settled({ ...settled, net: undefined })).toBe(false);
  });
});

describe('step counter', () => {
  const read = (tests: number, step: number, purpose: 'deep' | 'buy' | 'sell') => {
    const { i, n, minutes, value } = step_counter(tests, step, purpose);
    return `${i}/${n} ~${minutes} ${Math.round(value * 100)}%`;
  };

  it('walks a six-test check for my device through eight steps', () => {
    const steps = [-1, 0, 1, 2, 3, 4, 5, 6].map((step) => read(6, step, 'deep'));
    expect(steps).toEqual(['1/8 ~4 0%', '2/8 ~4 13%', '3/8 ~4 25%', '4/8 ~3 38%', '5/8 ~2 50%', '6/8 ~1 63%', '7/8 ~1 75%', '8/8 ~1 88%']);
  });

  it.each([
    [4, 'deep', '1/6 ~3 0%'],
    [4, 'buy', '1/5 ~3 0%'],
    [4, 'sell', '1/5 ~3 0%'],
    [0, 'deep', '1/2 ~1 0%'],
  ] as const)('with %d tests for %s starts at %s', (tests, purpose, expected) => {
    expect(read(tests, -1, purpose)).toBe(expected);
  });

  it('estimates six minutes on the device check page', () => {
    expect(CHECK_MINUTES).toBe(6);
  });

  it.each([
    [2, 6, 'deep', 'test'],
    [6, 6, 'deep', 'question'],
    [6, 6, 'buy', 'finish'],
    [4, 4, 'sell', 'finish'],
  ] as const)('at step %d of %d tests for %s goes to the %s', (k, tests, purpose, expected) => {
    expect(move_at(k, tests, purpose)).toBe(expected);
  });
});

describe('report', () => {
  const device = draft().device;
  const end = (readings: Readings, over: Partial<Parameters<typeof assemble_report>[0]> = {}) =>
    assemble_report({ purpose: 'deep', device, readings, manual: { display: 'pass' }, ...over }, new Date(Date.UTC(2025, 5, 1, 8)));

  it('writes its fields in the store order, with what was not read left out', () => {
    const report = end(settled);
    expect(Object.keys(report)).toEqual([
      'id', 'createdAt', 'purpose', 'device', 'details', 'checks', 'manual', 'win', 'crashes',
      'score', 'grade', 'deductions', 'alerts', 'bench', 'net',
    ]);
    expect(report.id).toMatch(/^ZR-[0-9A-Z]{8}$/);
    expect([report.createdAt, report.score, report.grade]).toEqual(['2025-06-01T08:00:00.000Z', 100, 'A']);
  });

  it('adds software updates, the deep record and the request code where there are some', () => {
    const software = { os_updates: ['macOS 14.7'], apps: [], cli_packages: 0, sources: ['softwareupdate'] };
    const deep = { model_name: 'MacBook Pro' } as Readings['deep'];
    const report = end({ ...settled, software, deep }, { reqCode: 'K7Q2' });
    expect(Object.keys(report).slice(13)).toEqual(['software', 'deep', 'bench', 'net', 'reqCode']);
    expect([report.software, report.deep, report.reqCode]).toEqual([software, deep, 'K7Q2']);
  });

  it.each([
    ['a full sheet', sheet(), { display: 'pass' }],
    ['no speaker', sheet({ has_speaker: false }), { display: 'pass', speaker: 'absent' }],
    ['no camera or microphone', sheet({ has_camera: false, has_mic: false }), { display: 'pass', mic: 'absent', camera: 'absent' }],
    ['no sheet', undefined, { display: 'pass' }],
  ])('stores the tests that %s rules out as absent', (_, details, manual) => {
    expect(end({ ...settled, details }).manual).toEqual(manual);
  });

  it('stands in for readings that never came', () => {
    const report = end({});
    expect([report.details, report.checks, report.win, report.crashes, report.bench, report.net]).toEqual([
      FALLBACK_DETAILS, [], null, null, BENCH_FAILED, null,
    ]);
  });

  it.each([
    ['deep', 100, []],
    ['buy', 55, ['iss.alOn', 'iss.fail']],
  ] as const)('is scored for the purpose chosen at the end: %s', (purpose, score, keys) => {
    const readings = { ...settled, checks: checks({ activation_lock: 'detected' }) };
    const report = end(readings, { purpose, manual: { display: 'pass', keyboard: purpose === 'buy' ? 'fail' : 'skip' } });
    expect([report.purpose, report.score, report.deductions.map((d) => d.key)]).toEqual([purpose, score, keys]);
  });
});
