import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import type { CrashSummary, DiskEntry, SecurityCheck } from '../frame/records';
import { battery, check, crashes, report } from '../testing/report_fixtures';
import type { Report, TestOutcome } from '../shared/report';
import { build_result_rows, type ResultRow } from './result_rows';

beforeEach(() => set_language('en'));
afterEach(() => set_language('vi'));

const row = (key: string, name: string, look: Partial<ResultRow>): ResultRow =>
  ({ key, name, ...look }) as ResultRow;
const auto = (tone: string, icon: string, text: string) =>
  ({ src: 'auto', tone, icon, text }) as Partial<ResultRow>;
const tried = (tone: string, icon: string, text: string) =>
  ({ src: 'try', tone, icon, text }) as Partial<ResultRow>;
const device_with = (over: Partial<Report['device']>) => ({ ...report().device, ...over });
const details_with = (over: Partial<Report['details']>) => ({ ...report().details, ...over });

describe('build_result_rows', () => {
  it('lists a sound Mac: locks, then battery, storage, crashes and tests in answer order', () => {
    expect(build_result_rows(report({ manual: { keyboard: 'pass', display: 'fail' } }))).toEqual({
      lock: [
        row('activation_lock', 'Activation Lock', auto('na', 'na', 'Not detected')),
        row('mdm', 'MDM / DEP', auto('na', 'na', 'Not detected')),
        row('sip', 'SIP', auto('ok', 'check', 'On')),
      ],
      hw: [
        row('battery', 'Battery', {
          sub: '91% real health · macOS reports 93% · 312 cycles',
          ...auto('ok', 'check', 'Good'),
        }),
        row('disk', 'Storage', { sub: 'SMART: Verified', ...auto('ok', 'check', 'Good') }),
        row('crashes', 'System errors', {
          sub: 'Kernel panic (auto restart): 0 · last 90 days',
          ...auto('ok', 'check', 'No crashes found'),
        }),
        row('keyboard', 'Keyboard', tried('ok', 'check', 'Passed')),
        row('display', 'Display', tried('err', 'err', 'Has issues')),
      ],
      notChecked: [],
    });
  });

  it('keeps the fields of each row in the order they are sent', () => {
    const { hw } = build_result_rows(report());
    expect(Object.keys(hw[0]!)).toEqual(['key', 'name', 'sub', 'src', 'tone', 'icon', 'text']);
  });

  it('moves unread locks, no battery, unread storage and untried tests to not checked', () => {
    const groups = build_result_rows(
      report({
        checks: [
          check('sip', 'unknown'),
          check('gatekeeper', 'off'),
          check('mdm', 'needs_admin'),
          check('activation_lock', 'sometimes' as SecurityCheck['status']),
        ],
        device: device_with({ battery: null }),
        details: details_with({ disk_health: 'unknown', disk_health_detail: '' }),
        manual: { display: 'skip', camera: 'absent', mic: 'none' as TestOutcome },
      }),
    );
    const brief = (rows: ResultRow[]) => rows.map((r) => [r.key, r.tone, r.icon, r.text, r.src]);
    // A status outside the table reads as unread but is no reason to leave the locks.
    expect(brief(groups.lock)).toEqual([['activation_lock', 'na', 'na', "Couldn't read", 'auto']]);
    expect(groups.hw.map((r) => r.key)).toEqual(['crashes']);
    expect(brief(groups.notChecked)).toEqual([
      ['sip', 'na', 'na', "Couldn't read", 'auto'],
      ['mdm', 'na', 'info', 'Needs admin rights', 'auto'],
      ['battery', 'na', 'na', 'No battery', undefined],
      ['disk', 'na', 'na', "Couldn't read", 'auto'],
      ['display', 'na', 'na', 'Skipped', undefined],
      ['camera', 'na', 'na', 'Not present', undefined],
      ['mic', 'na', 'na', 'Skipped', undefined],
    ]);
    expect(groups.notChecked.find((r) => r.key === 'disk')).not.toHaveProperty('sub');
  });

  it.each([
    ['ios', "Couldn't read"],
    ['android', "Couldn't read"],
    ['macos', 'No battery'],
  ] as const)('reads a %s battery without a health as %j', (platform, text) => {
    const { notChecked } = build_result_rows(report({ device: device_with({ platform, battery: null }) }));
    expect(notChecked.find((r) => r.key === 'battery')).toEqual(row('battery', 'Battery', { tone: 'na', icon: 'na', text }));
  });

  it('lists a phone report by its battery alone, with storage not checked', () => {
    const worn = battery({ health_pct: 86.6, cycles: null, os_reported_pct: null, grade: 'worn' });
    const phone: Report = report({
      device: device_with({ platform: 'ios', battery: worn }),
      details: details_with({ disk_health: 'unknown', disk_health_detail: '' }),
      checks: [],
      manual: {},
      crashes: null,
    });
    const groups = build_result_rows(phone);
    expect(groups.lock).toEqual([]);
    expect(groups.hw).toEqual([
      row('battery', 'Battery', { sub: '87% real health', ...auto('warn', 'warn', 'Worn') }),
    ]);
    expect(groups.notChecked.map((r) => [r.key, r.text])).toEqual([['disk', "Couldn't read"]]);
  });

  it.each([
    ['its free space', [{ name: 'internal', mount: '/', total_gb: 128, avail_gb: 118.46, kind: 'ssd' }], 'hw', '118.5 GB free of 128 GB'],
    ['no free space read', [{ name: 'internal', mount: '/data', total_gb: 64, kind: 'ssd' }], 'hw', '64 GB'],
    ['no disk', [], 'notChecked', "Couldn't read"],
  ] as const)('lists a phone storage with %s', (_, disks, group, text) => {
    const phone = report({
      device: device_with({ platform: 'android', disks: disks as unknown as DiskEntry[] }),
      details: details_with({ disk_health: 'unknown', disk_health_detail: '' }),
      checks: [],
      crashes: null,
    });
    const groups = build_result_rows(phone);
    const look = group === 'hw' ? { src: 'auto', tone: 'info', icon: 'info', text } : auto('na', 'na', text);
    expect(groups[group].find((r) => r.key === 'disk')).toEqual(row('disk', 'Storage', look as Partial<ResultRow>));
    expect([...groups.hw, ...groups.notChecked].filter((r) => r.key === 'disk')).toHaveLength(1);
  });

  it.each([
    ['warn', 'warn', 'warn', 'Warning'],
    ['fail', 'warn', 'warn', 'Failing'],
  ] as const)('shows storage health %s in tone %s', (disk_health, tone, icon, text) => {
    const rows = build_result_rows(report({ details: details_with({ disk_health }) }));
    expect(rows.hw.find((r) => r.key === 'disk')).toMatchObject({ tone, icon, text });
  });

  it('writes the battery line in the current locale', () => {
    set_language('vi');
    const device = device_with({ battery: battery({ cycles: 1234 }) });
    const rows = build_result_rows(report({ device }));
    expect(rows.hw[0]).toMatchObject({
      name: 'Pin',
      sub: '91% sức khoẻ thật · macOS báo 93% · 1.234 lần sạc',
      text: 'Tốt',
    });
  });
});

describe('the crash row', () => {
  const crash_row = (summary: CrashSummary | null) =>
    build_result_rows(report({ crashes: summary })).hw.find((r) => r.key === 'crashes');

  const PANIC = 'Kernel panic (auto restart)';
  const BAD = 'Concerning: frequent crashes or hardware errors';
  const WATCH = 'Worth watching: a few crashes';
  const NONE = 'No crashes found';
  const POWER = 'Sudden power loss';

  it.each([
    [{}, 'ok', 'check', NONE, `${PANIC}: 0 · last 90 days`],
    [{ system: 1 }, 'ok', 'check', 'Normal', `${PANIC}: 1 · last 90 days`],
    [{ system: 3 }, 'warn', 'warn', WATCH, `${PANIC}: 3 · last 90 days`],
    [{ system: 5 }, 'err', 'err', BAD, `${PANIC}: 5 · last 90 days`],
    [{ hw: 2 }, 'err', 'err', BAD, `${PANIC}: 0 · Hardware errors: 2 · last 90 days`],
    [{ power: 6, hw: 0 }, 'warn', 'warn', NONE, `${PANIC}: 0 · ${POWER}: 6 · last 90 days`],
    [
      { system: 2, power: 0, days: 30 },
      'warn',
      'warn',
      WATCH,
      `${PANIC}: 2 · ${POWER}: 0 · last 30 days`,
    ],
  ] as [Partial<CrashSummary>, string, string, string, string][])(
    'of %j',
    (over, tone, icon, text, sub) => {
      expect(crash_row(crashes(over))).toEqual(
        row('crashes', 'System errors', { sub, ...auto(tone, icon, text) }),
      );
    },
  );

  it.each([
    ['no summary', null],
    ['a summary without the system log', crashes({ ok: false, system: 7 })],
    ['a report stored without one', undefined],
  ])('goes to not checked with %s', (_, summary) => {
    const stored = report({ crashes: summary as CrashSummary | null });
    if (summary === undefined) delete (stored as Partial<Report>).crashes;
    const { hw, notChecked } = build_result_rows(stored);
    expect(hw.find((r) => r.key === 'crashes')).toBeUndefined();
    expect(notChecked).toEqual([
      row('crashes', 'System errors', auto('na', 'na', "Couldn't read the error log")),
    ]);
  });

  it('reads the counts of a summary stored without them as absent', () => {
    const { hw: _hw, power: _power, ...stored } = crashes({ system: 2 });
    expect(crash_row(stored as CrashSummary)?.sub).toBe(`${PANIC}: 2 · last 90 days`);
  });

  it('names the window in Vietnamese after the eyebrow text', () => {
    set_language('vi');
    expect(crash_row(crashes())).toMatchObject({
      name: 'Lỗi hệ thống',
      sub: 'Lỗi nhân (tự khởi động lại): 0 · 90 ngày qua',
      text: 'Không thấy lần sập nào',
    });
  });
});
