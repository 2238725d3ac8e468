import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DeepInfo, NetSpeedResult } from '../../frame/records';
import type { Purpose } from '../../shared/history';
import { run_net_speed_test } from '../../perf/net_speed';
import { install_media, remove_media } from '../../testing/fake_media';
import { page_tests } from '../../testing/page_tests';
import { advance, button, click, settle } from '../../testing/render';
import { deep as deep_info } from '../../testing/mac_fixtures';
import { checks, crashes, draft } from '../../testing/report_fixtures';
import type { Report } from '../../shared/report';
import { FALLBACK_DETAILS } from '../../shared/report';
import { BENCH_FAILED } from './check_flow';
import { CheckFlowPage, TESTS_AFTER_MS } from './CheckFlowPage';
import { CALL_LIMIT_MS } from './use_check_readings';

vi.mock('../../perf/net_speed', () => ({ run_net_speed_test: vi.fn() }));
const speed_test = vi.mocked(run_net_speed_test);

const device = draft().device;
const details = { ...draft().details, has_camera: false, has_mic: false };
const bench = { disk_write_mbs: 2100, disk_read_mbs: 2800, cpu_single: 1400, cpu_multi: 9100, threads: 12, cpu_sustain_pct: 97 };
const net: NetSpeedResult = { down_mbps: 88, ping_ms: 12 };
const deep = deep_info({ model_name: 'MacBook Pro', wifi: null });
const software = { os_updates: [], apps: [], cli_packages: 0, sources: [] };

const ui = page_tests();
let finished: Report[];
let cancelled: number;

interface Open {
  purpose?: Purpose;
  reqCode?: string;
  rootDeep?: DeepInfo | null;
}

function page({ purpose = 'deep', reqCode, rootDeep = null }: Open = {}) {
  return (
    <CheckFlowPage
      device={device}
      deep={rootDeep}
      purpose={purpose}
      reqCode={reqCode}
      onFinish={(report) => finished.push(report)}
      onCancel={() => cancelled++}
    />
  );
}

async function open(options?: Open): Promise<HTMLElement> {
  const { host } = ui.show(page(options));
  await settle();
  return host;
}

/** Every command answers at once, as a sound Mac's would. */
function answer_all() {
  ui.bridge
    .answer('software_updates', software)
    .answer('win_extra', null)
    .answer('system_crashes', crashes())
    .answer('deep_info', deep)
    .answer('run_benchmarks', bench)
    .answer('hardware_details', details)
    .answer('security_checks', checks());
}

const count = (host: HTMLElement) => host.querySelector('[data-testid=auto-count]')?.textContent;
const now_reading = (host: HTMLElement) => host.querySelector('[data-testid=auto-now]')?.textContent;
const chips = (host: HTMLElement) => [...host.querySelectorAll('.chip.ok')].map((c) => c.textContent);
const step = (host: HTMLElement) => host.querySelector('[data-testid=flow-step]')?.textContent;
const test_title = (host: HTMLElement) => host.querySelector('h2.h1')?.textContent;

/** A progress line as its icon and label. */
function mark_line(line: Element): string {
  const path = line.querySelector('path')!.getAttribute('d')!;
  const icon = { 'M5 12.5l4.5 4.5L19 7.5': 'check', 'M9 6l6 6-6 6': 'chev' }[path] ?? (path.startsWith('M12 7v5') ? 'clock' : path.startsWith('M8 12h8') ? 'na' : path.startsWith('M9 9l6') ? 'err' : '?');
  return `${icon} ${line.textContent}`;
}

/** The progress column's lines (the count that a narrow window shows apart). */
const column = (host: HTMLElement): string[] =>
  [...host.querySelectorAll('.flow-progress > .row:not(.flow-auto-count)')].map(mark_line);
const count_line = (host: HTMLElement) => mark_line(host.querySelector('.flow-progress > .flow-auto-count')!);

async function answer_test(name: string) {
  click(button(ui.shown!.host, name));
  await settle();
}

beforeEach(() => {
  vi.useFakeTimers();
  install_media();
  finished = [];
  cancelled = 0;
  speed_test.mockReset().mockResolvedValue(net);
});

afterEach(() => {
  vi.unstubAllGlobals();
  remove_media();
});

describe('automatic phase', () => {
  it('issues every reading at once, and the network test only once the benchmark has answered', async () => {
    const commands = ['software_updates', 'win_extra', 'system_crashes', 'deep_info', 'run_benchmarks', 'hardware_details', 'security_checks'];
    commands.forEach((command) => ui.bridge.hold(command));
    const host = await open();
    expect(ui.bridge.commands()).toEqual([
      'software_updates',
      'win_extra',
      'system_crashes',
      'deep_info',
      'run_benchmarks',
      'hardware_details',
      'security_checks',
    ]);
    expect(ui.bridge.calls.every((c) => JSON.stringify(c.args) === '{}')).toBe(true);
    expect(speed_test).not.toHaveBeenCalled();
    expect([count(host), now_reading(host), step(host)]).toEqual(['0/8', 'Reading specs…', 'Step 1/2 · ~1 min left']);
    ui.bridge.settle('run_benchmarks', bench);
    await settle();
    expect(speed_test).toHaveBeenCalledTimes(1);
  });

  it('counts the readings as they arrive, says what it reads now, and shows the first figures', async () => {
    ui.bridge.hold('hardware_details').hold('security_checks').hold('run_benchmarks').hold('system_crashes');
    ui.bridge.answer('win_extra', null).hold('deep_info').hold('software_updates');
    speed_test.mockReturnValue(new Promise(() => {}));
    const host = await open();
    ui.bridge.settle('hardware_details', details);
    await settle();
    expect([count(host), now_reading(host), step(host)]).toEqual(['3/8', 'Checking locks and company management…', 'Step 1/6 · ~3 min left']);
    ui.bridge.settle('security_checks', []);
    ui.bridge.settle('system_crashes', crashes());
    ui.bridge.settle('deep_info', deep);
    await settle();
    expect(now_reading(host)).toBe('Measuring storage and CPU speed (about 15 s, the device may warm up)…');
    ui.bridge.settle('run_benchmarks', bench);
    await settle();
    expect([count(host), now_reading(host), chips(host)]).toEqual(['7/8', 'Measuring network speed…', ['Read 2,800 MB/s', 'CPU 9,100']]);
    expect(column(host)).toEqual([
      'check Device specs',
      'check Battery',
      'check Storage (SMART)',
      // No security checks: done, but not read.
      'na Locks, company management',
      'check System errors, 90 days',
      'check Wi-Fi, Bluetooth, ports',
      'check Storage and CPU speed',
      'clock Network speed',
      'clock Display',
      'clock Keyboard',
      'clock Trackpad, mouse',
      'clock Speakers',
    ]);
  });

  it('moves to the first test 900 ms after the last awaited answer, without waiting for software updates', async () => {
    answer_all();
    ui.bridge.hold('software_updates').hold('deep_info');
    const host = await open();
    expect(count(host)).toBe('7/8');
    await advance(TESTS_AFTER_MS - 1);
    expect(test_title(host)).toBeUndefined();
    await advance(1);
    expect([test_title(host), step(host)]).toEqual(['Display test', 'Step 2/6 · ~3 min left']);
    const bar = host.querySelector('[role=progressbar]')!;
    const fill = (bar.firstElementChild as HTMLElement).style.width;
    expect([bar.getAttribute('aria-valuenow'), bar.getAttribute('aria-valuemin'), bar.getAttribute('aria-valuemax'), fill]).toEqual(['17', '0', '100', '17%']);
  });

  it('moves nowhere when the page is left during the pause', async () => {
    answer_all();
    await open();
    ui.unmount();
    await advance(TESTS_AFTER_MS * 2);
    expect(finished).toEqual([]);
  });

  it('stops on the stop link', async () => {
    answer_all();
    const host = await open();
    click(button(host, 'Stop check'));
    expect([cancelled, finished]).toEqual([1, []]);
  });
});

/** Runs the check through its automatic phase to the first test. */
async function to_tests(options?: Open): Promise<HTMLElement> {
  const host = await open(options);
  await advance(TESTS_AFTER_MS);
  return host;
}

describe('hands-on phase and the end', () => {
  it('for buying, ends with the report right after the last test, keeping the request code', async () => {
    answer_all();
    const host = await to_tests({ purpose: 'buy', reqCode: 'K7Q2' });
    await answer_test('Skip');
    expect([test_title(host), step(host)]).toEqual(['Keyboard test', 'Step 3/5 · ~2 min left']);
    await answer_test('Has issues');
    await answer_test("Device doesn't have this");
    expect(column(host).slice(8)).toEqual(['na Display', 'err Keyboard', 'na Trackpad, mouse', 'chev Speakers']);
    await answer_test('Skip');
    expect(finished).toHaveLength(1);
    const [report] = finished;
    // The answers in their order, then the parts the sheet says are missing.
    expect(Object.entries(report!.manual)).toEqual([
      ['display', 'skip'],
      ['keyboard', 'fail'],
      ['pointer', 'absent'],
      ['speaker', 'skip'],
      ['mic', 'absent'],
      ['camera', 'absent'],
    ]);
    expect([report!.purpose, report!.reqCode, report!.score, report!.deductions]).toEqual([
      'buy',
      'K7Q2',
      85,
      [{ key: 'iss.fail', vars: { part: 'Keyboard' }, points: 15 }],
    ]);
    expect([report!.details, report!.bench, report!.net, report!.software, report!.deep]).toEqual([details, bench, net, software, deep]);
  });

  it('for my device, asks what the result is for and scores for the answer', async () => {
    answer_all();
    ui.bridge.answer('security_checks', checks({ activation_lock: 'detected' }));
    const host = await to_tests();
    for (let i = 0; i < 4; i++) await answer_test('Skip');
    expect([host.querySelector('h2.h1')?.textContent, step(host), finished]).toEqual(['What is this result for?', 'Step 6/6 · ~1 min left', []]);
    click(button(host, 'Buying usedCheck before you pay'));
    expect(finished.map((r) => [r.purpose, r.score, r.alerts])).toEqual([['buy', 70, ['res.alBuy']]]);
    expect('reqCode' in finished[0]!).toBe(false);
  });

  // The question says what choosing "sell" does, and only that: the report is titled for a buyer
  // and scored as the owner's own, with no checklist of its own.
  it('says what selling does, and does just that', async () => {
    answer_all();
    ui.bridge.answer('security_checks', checks({ activation_lock: 'detected' }));
    const host = await to_tests();
    for (let i = 0; i < 4; i++) await answer_test('Skip');
    expect(host.querySelector('h2.h1 ~ p')?.textContent).toBe(
      'Buying used scores iCloud lock and MDM more strictly. Selling titles the report “Ready to sell”, for a buyer to see.',
    );
    click(button(host, 'SellingProve condition to a buyer'));
    expect(finished.map((r) => [r.purpose, r.score, r.alerts, 'sell' in r])).toEqual([['sell', 100, [], false]]);
  });

  it('takes one answer from a test however often it calls back', async () => {
    answer_all();
    const host = await to_tests({ purpose: 'sell' });
    const skip = button(host, 'Skip');
    click(skip);
    click(skip);
    await settle();
    expect([test_title(host), column(host)[9]]).toEqual(['Keyboard test', 'chev Keyboard']);
  });

  it('hands over one report however often the purpose is chosen', async () => {
    answer_all();
    const host = await to_tests();
    for (let i = 0; i < 4; i++) await answer_test('Skip');
    const mine = button(host, 'My deviceSee the full condition');
    click(mine);
    click(mine);
    expect(finished).toHaveLength(1);
  });
});

describe('failed and missing answers', () => {
  it('stand in the failure values, ask all six tests and still measure the network', async () => {
    ui.bridge
      .fail('software_updates')
      .fail('win_extra')
      .fail('system_crashes')
      .fail('deep_info')
      .fail('run_benchmarks')
      .fail('hardware_details')
      .answer('security_checks', { not: 'a list' });
    speed_test.mockResolvedValue(null);
    const host = await to_tests({ purpose: 'sell' });
    expect(column(host).slice(0, 8).filter((line) => line.startsWith('clock'))).toEqual(['clock Wi-Fi, Bluetooth, ports']);
    expect(speed_test).toHaveBeenCalledTimes(1);
    for (let i = 0; i < 6; i++) await answer_test('Skip');
    const [report] = finished;
    expect([report!.details, report!.checks, report!.win, report!.crashes, report!.bench, report!.net]).toEqual([
      FALLBACK_DETAILS,
      [],
      null,
      null,
      BENCH_FAILED,
      null,
    ]);
    expect(['software', 'deep'].filter((key) => key in report!)).toEqual([]);
  });

  it('give up on a call that never answers after its limit', async () => {
    answer_all();
    ui.bridge.hold('hardware_details').hold('run_benchmarks');
    const host = await open({ purpose: 'sell' });
    await advance(CALL_LIMIT_MS - 1);
    expect(count(host)).toBe('3/8');
    await advance(1);
    // The sheet that never came stands in with its storage health unread.
    expect([count(host), column(host)[2], count_line(host)]).toEqual(['8/8', 'na Storage (SMART)', 'na 8/8']);
    await advance(TESTS_AFTER_MS);
    expect([test_title(host), speed_test.mock.calls.length]).toEqual(['Display test', 1]);
    // A late answer changes nothing.
    ui.bridge.settle('hardware_details', details);
    await settle();
    expect(column(host).slice(8)).toHaveLength(6);
  });

  it('measure no network for a check left before its benchmark answered, and drop late answers', async () => {
    ui.bridge.hold('run_benchmarks').hold('hardware_details');
    await open();
    ui.unmount();
    ui.bridge.settle('run_benchmarks', bench);
    ui.bridge.settle('hardware_details', details);
    await settle();
    expect(speed_test).not.toHaveBeenCalled();
  });
});

describe('deep record', () => {
  it("is the root's when it had one: no call of its own, and a later root record changes nothing", async () => {
    answer_all();
    const host = await open({ rootDeep: deep, purpose: 'sell' });
    expect(ui.bridge.commands()).not.toContain('deep_info');
    expect([column(host)[5], count_line(host)]).toEqual(['check Wi-Fi, Bluetooth, ports', 'check 8/8']);
    const other = { ...deep, model_name: 'Other' } as DeepInfo;
    ui.shown!.rerender(page({ rootDeep: other, purpose: 'sell' }));
    await advance(TESTS_AFTER_MS);
    for (let i = 0; i < 4; i++) await answer_test('Skip');
    expect(finished[0]!.deep).toBe(deep);
  });

  it("is the page's own when the root had none, whatever the root gets meanwhile", async () => {
    answer_all();
    const own = { ...deep, model_name: 'Own' } as DeepInfo;
    ui.bridge.answer('deep_info', own);
    await open({ purpose: 'sell' });
    ui.shown!.rerender(page({ rootDeep: deep, purpose: 'sell' }));
    await advance(TESTS_AFTER_MS);
    for (let i = 0; i < 4; i++) await answer_test('Skip');
    expect([ui.bridge.count('deep_info'), ui.bridge.count('run_benchmarks'), finished[0]!.deep]).toEqual([1, 1, own]);
  });
});
