import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language, type Language } from '../frame/i18n/translate';
import type { CrashSummary, SecurityCheck } from '../frame/records';
import { battery, check, checks, crashes, draft } from '../testing/report_fixtures';
import type { AlertKey, Deduction, DeductionKey, Grade, Purpose, ReportDraft, ScoreResult } from './report';
import { FALLBACK_DETAILS } from './report';
import {
  computer_unread,
  deduction_line,
  grade_look,
  grade_of,
  headline_text,
  score_note_text,
  score_report,
  type ShownReport,
} from './score';
import type { Reading } from './unread_readings';

beforeEach(() => set_language('en'));
afterEach(() => set_language('vi'));

const BYPASS = 'res.mdmBypass';
const AL = 'res.alBuy';
const DISPLAY = { part: 'Display' };
const AL_ON: Deduction = { key: 'iss.alOn', points: 30 };

const d = (key: DeductionKey, points: number, vars?: Record<string, string>): Deduction =>
  vars ? { key, vars, points } : { key, points };

// Pieces of a report to spoil, each standing for one finding.
const bat = (grade: 'good' | 'worn' | 'replace' | null): Partial<ReportDraft> => ({
  device: { ...draft().device, battery: grade ? battery({ grade }) : null },
});
const disk = (disk_health: ReportDraft['details']['disk_health']): Partial<ReportDraft> => ({
  details: { ...draft().details, disk_health },
});
const drivers = (n: number): Partial<ReportDraft> => ({
  details: { ...draft().details, driver_issues: Array.from({ length: n }, (_, i) => `e${i}`) },
});
const sec = (
  statuses: Record<string, SecurityCheck['status']>,
  purpose: Purpose = 'deep',
): Partial<ReportDraft> => ({ purpose, checks: checks(statuses) });
const crash = (over: Partial<CrashSummary>): Partial<ReportDraft> => ({ crashes: crashes(over) });

type Case = [string, Partial<ReportDraft>, Deduction[], string[]];

describe('score_report', () => {
  // Each rule alone, then the combinations whose order or interplay matters.
  const cases: Case[] = [
    ['nothing wrong', {}, [], []],
    ['a good battery', bat('good'), [], []],
    ['no battery', bat(null), [], []],
    ['a worn battery', bat('worn'), [d('iss.batWorn', 12)], []],
    ['a battery to replace', bat('replace'), [d('iss.batReplace', 25)], []],
    ['storage warning', disk('warn'), [d('iss.diskWarn', 20)], []],
    ['failing storage', disk('fail'), [d('iss.diskFail', 40)], []],
    ['unreadable storage', disk('unknown'), [], []],
    ['one driver error', drivers(1), [d('iss.driver', 7)], []],
    ['two driver errors', drivers(2), [d('iss.driver', 14)], []],
    ['three driver errors', drivers(3), [d('iss.driver', 14)], []],
    ['blocked enrolment, buying', sec({ mdm: 'warn' }, 'buy'), [d('iss.mdmBypass', 35)], [BYPASS]],
    ['blocked enrolment, own device', sec({ mdm: 'warn' }), [d('iss.mdmBypass', 20)], [BYPASS]],
    ['blocked enrolment, sale', sec({ mdm: 'warn' }, 'sell'), [d('iss.mdmBypass', 20)], [BYPASS]],
    ['management, buying', sec({ mdm: 'detected' }, 'buy'), [d('iss.mdm', 15)], []],
    ['management, selling', sec({ mdm: 'detected' }, 'sell'), [d('iss.mdm', 15)], []],
    ['directory join', sec({ entra_ad: 'detected' }), [d('iss.mdm', 15)], []],
    ['unreadable management, buying', sec({ mdm: 'unknown' }, 'buy'), [], ['res.mdmUnknown']],
    ['SIP off, unmanaged', sec({ sip: 'off' }), [d('iss.sipOff', 15)], []],
    ['SIP unreadable', sec({ sip: 'unknown' }), [], []],
    ['Activation Lock, buying', sec({ activation_lock: 'detected' }, 'buy'), [AL_ON], [AL]],
    ['Activation Lock, own device', sec({ activation_lock: 'detected' }), [], []],
    ['Activation Lock, selling', sec({ activation_lock: 'detected' }, 'sell'), [], []],
    ['first check of an id counts', { checks: [check('sip', 'on'), check('sip', 'off')] }, [], []],
    ['no checks at all, buying', { purpose: 'buy', checks: [] }, [], ['res.mdmUnknown', 'res.alUnknown']],
    ['5 system crashes', crash({ system: 5 }), [d('iss.crashMany', 15, { n: '5' })], []],
    ['4 system crashes', crash({ system: 4 }), [d('iss.crashSome', 8, { n: '4' })], []],
    ['2 system crashes', crash({ system: 2 }), [d('iss.crashSome', 8, { n: '2' })], []],
    ['1 system crash', crash({ system: 1 }), [], []],
    ['crashes of an unreadable log', crash({ ok: false, system: 9 }), [], []],
    ['a null crash summary', { crashes: null }, [], []],
    ['no crash summary', { crashes: undefined }, [], []],
    ['hardware errors', crash({ hw: 1 }), [], ['res.hwErrors']],
    ['frequent power loss', crash({ power: 5 }), [], ['res.powerLoss']],
    ['some power loss', crash({ power: 4, hw: 0 }), [], []],
    ['a failed display test', { manual: { display: 'fail' } }, [d('iss.fail', 15, DISPLAY)], []],
    ['skipped and absent tests', { manual: { display: 'skip', camera: 'absent' } }, [], []],
    [
      'failed tests in answer order',
      { manual: { speaker: 'fail', keyboard: 'pass', pointer: 'fail' } },
      [d('iss.fail', 15, { part: 'Speakers' }), d('iss.fail', 15, { part: 'Trackpad, mouse' })],
      [],
    ],
    [
      'worn battery, SIP off and a failed display test',
      { ...bat('worn'), ...sec({ sip: 'off' }), manual: { display: 'fail' } },
      [d('iss.sipOff', 15), d('iss.fail', 15, DISPLAY), d('iss.batWorn', 12)],
      [],
    ],
    [
      'blocked enrolment and SIP off',
      sec({ mdm: 'warn', sip: 'off' }, 'buy'),
      [d('iss.mdmBypass', 35), d('iss.sipOff', 15)],
      [BYPASS, 'res.tamper'],
    ],
    [
      'management and SIP off',
      sec({ mdm: 'detected', sip: 'off' }),
      [d('iss.mdm', 15), d('iss.sipOff', 15)],
      ['res.tamper'],
    ],
    [
      'everything at once, buying',
      {
        ...bat('replace'),
        ...disk('fail'),
        ...sec({ mdm: 'warn', sip: 'off', activation_lock: 'detected' }, 'buy'),
        ...crash({ system: 7 }),
        manual: { display: 'fail' },
      },
      [
        d('iss.diskFail', 40),
        d('iss.mdmBypass', 35),
        d('iss.alOn', 30),
        d('iss.batReplace', 25),
        d('iss.sipOff', 15),
        d('iss.crashMany', 15, { n: '7' }),
        d('iss.fail', 15, DISPLAY),
      ],
      [BYPASS, 'res.tamper', AL],
    ],
  ];

  it.each(cases)('%s', (_, over, deductions, alerts) => {
    const total = deductions.reduce((sum, x) => sum + x.points, 0);
    const score = Math.max(0, 100 - total);
    const result = score_report(draft(over));
    expect(result).toEqual({ score, grade: grade_of(score), deductions, alerts });
    // Fields in the order the report stores them; a deduction's vars before its points.
    expect(Object.keys(result)).toEqual(['score', 'grade', 'deductions', 'alerts']);
    for (const x of result.deductions) {
      expect(Object.keys(x)).toEqual(x.vars ? ['key', 'vars', 'points'] : ['key', 'points']);
    }
  });

  it.each([
    ['worn battery, SIP off and a failed display test', 58, 'D'],
    ['a battery to replace', 75, 'B'],
    ['failing storage', 60, 'C'],
    ['a worn battery', 88, 'B'],
    ['everything at once, buying', 0, 'D'],
  ] as [string, number, Grade][])('gives %s %d points, grade %s', (name, score, grade) => {
    const [, over] = cases.find(([n]) => n === name)!;
    expect(score_report(draft(over))).toMatchObject<Partial<ScoreResult>>({ score, grade });
  });

  it('names a failed test in the language of the moment it was scored', () => {
    set_language('vi');
    const scored = draft({ manual: { display: 'fail' } });
    const result = score_report(scored);
    set_language('en');
    expect(result.deductions).toEqual([d('iss.fail', 15, { part: 'Màn hình' })]);
    expect(headline_text({ ...scored, ...result })).toBe('Works well, màn hình has issues');
  });
});

describe('grade_of', () => {
  it.each([
    [100, 'A'],
    [90, 'A'],
    [89, 'B'],
    [75, 'B'],
    [74, 'C'],
    [60, 'C'],
    [59, 'D'],
    [0, 'D'],
  ])('grades %d as %s', (score, grade) => expect(grade_of(score)).toBe(grade));
});

describe('deduction_line', () => {
  it.each([
    ['en', d('iss.crashSome', 8, { n: '3' }), 'Crashed 3 times in 90 days'],
    ['vi', d('iss.crashMany', 15, { n: '7' }), 'Máy sập 7 lần trong 90 ngày'],
    ['en', d('iss.fail', 15, DISPLAY), 'Display has issues'],
    ['en', d('iss.sipOff', 15), 'SIP is off'],
  ] as [Language, Deduction, string][])('%s %j begins a line as %j', (lang, deduction, line) => {
    set_language(lang);
    expect(deduction_line(deduction)).toBe(line);
  });
});

describe('headline_text and score_note_text', () => {
  type Row = [Language, Partial<ReportDraft>, string, string];
  it.each([
    ['en', {}, 'Device is in good shape, nothing to flag', 'No points deducted'],
    [
      'en',
      bat('replace'),
      'Works well, battery should be replaced',
      'Points deducted: battery should be replaced (\u221225)',
    ],
    [
      'en',
      { ...bat('worn'), ...sec({ sip: 'off' }), manual: { display: 'fail' } },
      'Needs a closer look: SIP is off',
      'Points deducted: SIP is off (\u221215), display has issues (\u221215), ' +
        'battery is worn (\u221212)',
    ],
    [
      'en',
      crash({ system: 6 }),
      'Works well, crashed 6 times in 90 days',
      'Points deducted: crashed 6 times in 90 days (\u221215)',
    ],
    [
      'en',
      { manual: { pointer: 'fail' } },
      'Works well, trackpad, mouse has issues',
      'Points deducted: trackpad, mouse has issues (\u221215)',
    ],
    [
      'en',
      { ...sec({ activation_lock: 'detected' }), purpose: 'buy', manual: { camera: 'fail' } },
      'Needs a closer look: Activation Lock is on',
      'Points deducted: Activation Lock is on (\u221230), camera has issues (\u221215)',
    ],
    [
      'vi',
      crash({ system: 2 }),
      'Máy dùng tốt, máy sập 2 lần trong 90 ngày',
      'Bị trừ điểm: máy sập 2 lần trong 90 ngày (\u22128)',
    ],
    [
      'vi',
      { ...bat('replace'), manual: { display: 'fail', keyboard: 'fail' } },
      'Cần xem lại: pin nên thay',
      'Bị trừ điểm: pin nên thay (\u221225), màn hình có lỗi (\u221215), bàn phím có lỗi (\u221215)',
    ],
    ['vi', {}, 'Máy tốt, không có lỗi cần lưu ý', 'Không bị trừ điểm'],
    [
      'vi',
      sec({ sip: 'off' }),
      'Máy dùng tốt, SIP đang tắt',
      'Bị trừ điểm: SIP đang tắt (\u221215)',
    ],
  ] as Row[])('%s: %s', (lang, over, headline, note) => {
    set_language(lang);
    const scored = { ...draft(over), ...score_report(draft(over)) };
    expect(headline_text(scored)).toBe(headline);
    expect(score_note_text(scored)).toBe(note);
  });
});

describe('headline_text beside the report’s own alerts', () => {
  const phone = (platform: 'ios' | 'android', read: { battery: boolean; storage: boolean }): Partial<ReportDraft> => ({
    device: {
      ...draft().device,
      platform,
      battery: read.battery ? battery() : null,
      disks: read.storage ? [{ name: 'internal', mount: '/data', total_gb: 128, avail_gb: 90, kind: 'ssd' }] : [],
    },
    checks: [],
    manual: {},
    crashes: null,
  });
  const worn = (over: Partial<ReportDraft>): Partial<ReportDraft> => ({ ...over, device: { ...over.device!, battery: battery({ grade: 'worn' }) } });
  const FRP = 'res.frpAccounts';
  type Row = [string, Language, Partial<ReportDraft>, AlertKey[], string];
  it.each([
    ['a deduction and an alert', 'en', { ...sec({ mdm: 'warn' }, 'buy') }, [], 'Needs a closer look: company device with management enrollment blocked'],
    ['an alert alone', 'en', phone('android', { battery: true, storage: true }), [FRP], 'No faults found, but there is a warning to read first'],
    ['an alert alone, in Vietnamese', 'vi', crash({ hw: 2 }), [], 'Không thấy lỗi, nhưng có cảnh báo cần đọc trước'],
    ['an unread phone and an alert', 'en', phone('android', { battery: false, storage: true }), [FRP], "Battery health couldn't be read: this score covers only what was read."],
    ['a phone without its storage', 'en', phone('ios', { battery: true, storage: false }), [], "Storage couldn't be read: this score covers only what was read."],
    ['a phone with neither', 'vi', phone('ios', { battery: false, storage: false }), [], 'Không đọc được sức khoẻ pin và bộ nhớ trong: điểm này chỉ tính những gì đọc được.'],
    ['a phone with a worn battery and no storage', 'en', worn(phone('android', { battery: true, storage: false })), [FRP], 'Works well, battery is worn'],
    ['a Mac without a battery', 'en', bat(null), [], 'Device is in good shape, nothing to flag'],
    ['nothing', 'en', phone('ios', { battery: true, storage: true }), [], 'Device is in good shape, nothing to flag'],
  ] as Row[])('%s', (_, lang, over, added, headline) => {
    set_language(lang);
    const result = score_report(draft(over));
    expect(headline_text({ ...draft(over), ...result, alerts: [...result.alerts, ...added] })).toBe(headline);
  });
});

describe('the unread readings of a computer report, its headline and its warnings', () => {
  const without = (id: string): Partial<ReportDraft> => ({ checks: checks().filter((c) => c.id !== id) });
  // Scored inside each case, in the language the case runs in.
  const scored = (over: Partial<ReportDraft>) => (): ShownReport => ({ ...draft(over), ...score_report(draft(over)) });
  const buy = (over: Partial<ReportDraft> = {}) => scored({ ...over, purpose: 'buy' });
  const unread = (list: string) => `Couldn't be read: ${list}. No problems found in the rest.`;
  const GOOD = 'Device is in good shape, nothing to flag';
  const MDM_UNKNOWN = 'res.mdmUnknown';
  const AL_UNKNOWN = 'res.alUnknown';
  const ALL_UNREAD: Partial<ReportDraft> = {
    ...sec({ activation_lock: 'unknown', mdm: 'unknown', sip: 'unknown' }),
    ...disk('unknown'),
    crashes: null,
  };
  const phone: Partial<ReportDraft> = {
    device: { ...draft().device, platform: 'ios', battery: null },
    details: FALLBACK_DETAILS,
    checks: [],
    crashes: null,
  };
  // As an earlier version stored it: scored then, without a crash summary, and never rescored.
  const stored = (): ShownReport => ({ ...draft({ crashes: undefined }), score: 100, grade: 'A', deductions: [], alerts: [] });
  type Row = [string, () => ShownReport, Reading[], string, string[]];
  it.each([
    ['all read', buy(), [], GOOD, []],
    ['Activation Lock unknown', buy(sec({ activation_lock: 'unknown' })), ['activation_lock'], unread('Activation Lock'), [AL_UNKNOWN]],
    ['management needing admin rights', buy(sec({ mdm: 'needs_admin' })), ['mdm'], unread('MDM / DEP'), [MDM_UNKNOWN]],
    ['no SIP check', buy(without('sip')), ['sip'], unread('SIP'), []],
    ['a status word no view knows', buy(sec({ sip: 'garbled' as SecurityCheck['status'] })), ['sip'], unread('SIP'), []],
    ['the disk health unknown', buy(disk('unknown')), ['disk'], unread('Storage'), []],
    ['the sheet failed to load', buy({ details: FALLBACK_DETAILS }), ['disk'], unread('Storage'), []],
    ['an unreadable crash log', buy(crash({ ok: false })), ['crashes'], unread('System errors'), []],
    ['no crash summary', buy({ crashes: null }), ['crashes'], unread('System errors'), []],
    ['no checks at all', buy({ checks: [] }), ['activation_lock', 'mdm', 'sip'], unread('Activation Lock, MDM / DEP, SIP'), [MDM_UNKNOWN, AL_UNKNOWN]],
    [
      'everything unread, buying',
      buy(ALL_UNREAD),
      ['activation_lock', 'mdm', 'sip', 'disk', 'crashes'],
      unread('Activation Lock, MDM / DEP, SIP, Storage, System errors'),
      [MDM_UNKNOWN, AL_UNKNOWN],
    ],
    [
      'a deduction beside everything unread',
      buy({ ...ALL_UNREAD, manual: { display: 'fail' } }),
      ['activation_lock', 'mdm', 'sip', 'disk', 'crashes'],
      'Works well, display has issues',
      [MDM_UNKNOWN, AL_UNKNOWN],
    ],
    ['the directory join unread, management read', buy({ checks: [...checks(), check('entra_ad', 'unknown')] }), ['mdm'], unread('MDM / DEP'), []],
    [
      'management unread, the directory join found',
      buy({ checks: [...checks({ mdm: 'unknown' }), check('entra_ad', 'detected')] }),
      ['mdm'],
      'Works well, device is company-managed',
      [],
    ],
    ['Activation Lock unknown, own device', scored(sec({ activation_lock: 'unknown' })), ['activation_lock'], unread('Activation Lock'), []],
    ['everything unread, selling', scored({ ...ALL_UNREAD, purpose: 'sell' }), ['activation_lock', 'mdm', 'sip', 'disk', 'crashes'], unread('Activation Lock, MDM / DEP, SIP, Storage, System errors'), []],
    ['a phone with nothing read', buy(phone), [], "Battery health and storage couldn't be read: this score covers only what was read.", []],
    ['a report stored before crash logs were read', stored, ['crashes'], unread('System errors'), []],
  ] as Row[])('%s', (_, make, list, headline, alerts) => {
    const report = make();
    expect([computer_unread(report), headline_text(report), report.alerts]).toEqual([list, headline, alerts]);
    expect(grade_look(report)).toEqual(
      list.length > 0 ? { color: 'var(--muted)', chip: 'na' } : { color: `var(--g${report.grade})`, chip: report.grade },
    );
  });

  it('names the unread readings in Vietnamese too', () => {
    set_language('vi');
    expect(headline_text(buy(ALL_UNREAD)())).toBe(
      'Chưa đọc được: Khoá kích hoạt, MDM / DEP, SIP, Ổ lưu trữ, Lỗi hệ thống. Các mục còn lại không thấy vấn đề gì.',
    );
  });
});
