import { beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import { battery as battery_health, check, checks, crashes } from '../testing/report_fixtures';
import type { StartupKey, ViewContext } from '../shared/view_context';
import type { BatteryGrade, FanReadings, HardwareDetails, LiveStats } from '../frame/records';
import { deep, device, disk, hardware_details, linux_host } from '../testing/mac_fixtures';
import {
  battery_tile,
  fans_tile,
  graphics_tile,
  headline,
  verdict_tone,
  last_report_text,
  memory_tile,
  overview_eyebrow,
  processor_tile,
  storage_tile,
  top_apps,
} from './overview_tiles';

const live = (over: Partial<LiveStats> = {}): LiveStats => ({
  cpu_pct: 12,
  per_core: [],
  mem_used_gb: 8,
  mem_total_gb: 16,
  swap_used_gb: 0,
  net_down_mbps: 0,
  net_up_mbps: 0,
  processes: 412,
  top: [],
  ...over,
});

const battery = (grade: BatteryGrade, health_pct: number, cycles: number | null = 300) =>
  battery_health({ grade, health_pct, cycles });

beforeEach(() => set_language('en'));

describe('headline', () => {
  const no_failures: ReadonlySet<StartupKey> = new Set();
  const read = { device: device(), details: hardware_details(), checks: checks(), win: null, failed: no_failures };
  const loading = {
    tone: 'ok',
    text: 'Reading device info…',
    lines: ['No problems found. For a full picture, run Device check.'],
    muted: true,
  };

  it('waits for the device, the sheet and the checks before it scores', () => {
    for (const missing of ['device', 'details', 'checks'] as const) {
      const view = { ...read, checks: [], [missing]: null };
      expect(headline(view), missing).toEqual(loading);
    }
  });

  const all_good = ['ok', 'Your device is in good shape.', 'No problems found. For a full picture, run Device check.'];
  const unread = (list: string) => [
    'na',
    "Some readings couldn't be made.",
    `Couldn't be read: ${list}. No problems found in the rest.`,
  ];
  // The crash summary is passed to show that the headline never reads it.
  it.each<[string, Partial<ViewContext>, readonly string[]]>([
    ['all read', {}, all_good],
    ['SIP unknown', { checks: checks({ sip: 'unknown' }) }, unread('SIP')],
    ['SIP needing admin rights', { checks: checks({ sip: 'needs_admin' }) }, unread('SIP')],
    ['no management check', { checks: checks().filter((c) => c.id !== 'mdm') }, unread('MDM / DEP')],
    ['the Entra check unknown', { checks: [...checks(), check('entra_ad', 'unknown')] }, unread('MDM / DEP')],
    ['no checks at all (a failed load)', { checks: [] }, unread('SIP, MDM / DEP')],
    ['the disk health unknown', { details: hardware_details({ disk_health: 'unknown' }) }, unread('Storage (SMART)')],
    ['a failed sheet load', { details: null, failed: new Set(['details']) }, unread('Storage (SMART)')],
    [
      'everything unread on a machine without tools',
      { checks: checks({ sip: 'unknown', mdm: 'unknown' }), details: hardware_details({ disk_health: 'unknown' }) },
      unread('SIP, MDM / DEP, Storage (SMART)'),
    ],
    [
      'unread readings beside a worn battery',
      { checks: checks({ sip: 'unknown' }), device: device({ battery: battery('worn', 76) }) },
      ['warn', 'Your device could use a little care.', '• Battery is worn'],
    ],
    ['Activation Lock unknown alone', { checks: checks({ activation_lock: 'unknown' }) }, all_good],
    ['the crash log unread alone', { crashes: crashes({ ok: false }) }, all_good],
  ])('%s', (_, over, [tone, text, line]) => {
    const shown = headline({ ...read, crashes: null, ...over });
    expect([shown.tone, shown.text, shown.lines.join('\n')]).toEqual([tone, text, line]);
    expect(shown.muted).toBe(tone !== 'warn');
  });

  it('lists the three largest deductions, each with a capital first letter', () => {
    const shown = headline({
      device: device({ battery: battery('replace', 64) }),
      details: hardware_details({ disk_health: 'fail' }),
      checks: [check('sip', 'off'), check('mdm', 'detected')],
      win: null,
      failed: no_failures,
    });
    expect(shown).toEqual({
      tone: 'err',
      text: 'Something needs a closer look.',
      lines: ['• Storage is failing', '• Battery should be replaced', '• Device is company-managed'],
      muted: false,
    });
  });
});

describe('verdict_tone', () => {
  it.each([
    [74, [], 'err'],
    [75, [], 'warn'],
    [89, [], 'warn'],
    [90, [], 'ok'],
    [95, [check('mdm', 'warn')], 'err'],
    [95, [check('mdm', 'detected')], 'ok'],
  ] as const)('of %i with %j is %s', (score, checks, tone) => {
    expect(verdict_tone(score, checks)).toBe(tone);
  });
});

describe('processor and memory tiles', () => {
  it.each([
    [null, undefined, undefined],
    [59.9, 'ok', '60%'],
    [60, 'warn', '60%'],
    [84.9, 'warn', '85%'],
    [85, 'err', '85%'],
  ])('a processor load of %s is %s', (cpu_pct, tone, right) => {
    const tile = processor_tile(device(), cpu_pct === null ? null : live({ cpu_pct }));
    expect([tile.tone, tile.right]).toEqual([tone, right]);
  });

  it('names the chip and its cores once the device is read, and waits before', () => {
    // No load read yet: no verdict on it either.
    expect(processor_tile(device({ cores: 10 }), null)).toMatchObject({ big: 'Apple M2', sub: '10 cores', status: undefined });
    expect(processor_tile(null, null)).toMatchObject({ big: '…', sub: undefined });
  });

  it.each([
    [74.9, 'ok', 'Plenty free'],
    [75, 'warn', 'Almost full'],
    [90, 'err', 'Full, close some apps'],
  ])('memory %s%% in use is %s', (share, tone, status) => {
    const tile = memory_tile(device(), live({ mem_used_gb: (share / 100) * 16, mem_total_gb: 16 }));
    expect([tile.tone, tile.status]).toEqual([tone, status]);
  });

  it('shows the memory in use, and no share when the total is unknown', () => {
    expect(memory_tile(device(), live({ mem_used_gb: 9.44 }))).toMatchObject({
      big: '16 GB',
      right: '59%',
      sub: '9.4 GB in use (59%)',
    });
    expect(memory_tile(device(), live({ mem_total_gb: 0 }))).toMatchObject({
      tone: undefined,
      status: undefined,
      right: undefined,
      sub: '8 GB in use (0%)',
    });
    expect(memory_tile(null, null)).toMatchObject({ big: '…', right: undefined, sub: undefined });
  });
});

describe('battery tile', () => {
  const charging = deep({ power: { charger_connected: true, charging: true, charger_watts: 30, charge_pct: 50, full_mah: 4000, design_mah: 4500, voltage_v: 12.3 } });
  it.each([
    ['good', 91.4, 312, null, { big: '91%', tone: 'ok', status: 'Battery is good', sub: 'real health · 312 cycles', meter: 91.4 }],
    ['worn', 75, null, charging, { tone: 'warn', status: 'Battery is worn but usable', sub: 'real health · Charging' }],
    ['replace', 64, 1210, charging, { tone: 'err', status: 'Battery should be replaced', sub: 'real health · 1,210 cycles · Charging' }],
  ] as const)('graded %s', (grade, health, cycles, deep_info, want) => {
    expect(battery_tile(device({ battery: battery(grade, health, cycles) }), deep_info)).toMatchObject(want);
  });

  it('says there is no battery only once the device is read', () => {
    expect(battery_tile(device({ battery: null }), null)).toEqual({ big: '–', tone: 'na', status: 'No battery' });
    expect(battery_tile(null, null)).toEqual({ big: '…' });
  });
});

describe('storage tile', () => {
  const free = (avail_gb: number | null) => device({ disks: [disk({ avail_gb })] });
  const health = (disk_health: HardwareDetails['disk_health']) => hardware_details({ disk_health });
  const full = 'Almost full or needs attention';
  const unread = "Enough free space; health couldn't be read";
  it.each([
    ['9.9 % free and a healthy disk', free(49.5), health('ok'), false, 'warn', full, 100 - 9.9],
    ['10 % free', free(50), health('ok'), false, 'ok', 'Storage is healthy', 90],
    ['a failing disk with room to spare', free(400), health('fail'), false, 'err', 'Storage shows failure signs, back up now', 20],
    ['a disk warning', free(400), health('warn'), false, 'warn', full, 20],
    ['the health unknown at 50 % free', free(250), health('unknown'), false, 'na', unread, 50],
    ['the health unknown at 5 % free', free(25), health('unknown'), false, 'warn', full, 95],
    ['the health and the free space unknown', free(null), health('unknown'), false, 'na', "Health couldn't be read", undefined],
    ['a failed sheet load', free(250), null, true, 'na', unread, 50],
    ['the sheet still loading', free(250), null, false, undefined, undefined, 50],
  ] as const)('%s', (_, dev, details, failed, tone, status, meter) => {
    const tile = storage_tile(dev, details, failed);
    expect([tile.tone, tile.status, tile.meter]).toEqual([tone, status, meter]);
  });

  it.each([
    ['ok', 'SSD 500 GB · SMART Good'],
    ['fail', 'SSD 500 GB · SMART Failing'],
    ['unknown', 'SSD 500 GB'],
  ] as const)('adds the SMART word of %s to the caption', (disk_health, sub) => {
    expect(storage_tile(device(), hardware_details({ disk_health }), false).sub).toBe(sub);
  });

  it('shows the free space, and waits while it is unknown', () => {
    expect(storage_tile(device(), null, false)).toMatchObject({ big: '250 GB free', sub: 'SSD 500 GB', meter: 50 });
    expect(storage_tile(device({ disks: [disk({ avail_gb: null, kind: 'hdd' })] }), null, false)).toMatchObject({
      big: '…',
      sub: 'HDD 500 GB',
      meter: undefined,
    });
    expect(storage_tile(device({ disks: [] }), null, false)).toMatchObject({ big: '…', sub: undefined });
  });

  // The meter fills with the used share: on this build's own disk 23 GB of 271, not the 191 that
  // the space held back for the system would add.
  it('fills its meter with the used space alone, and names no kind that is not known', () => {
    expect(storage_tile(linux_host(), null, false)).toMatchObject({ big: '79.9 GB free', sub: '270.6 GB' });
    expect(storage_tile(linux_host(), null, false).meter).toBeCloseTo(8.46, 2);
  });
});

describe('graphics tile', () => {
  it('shows the graphics rows and a line per display', () => {
    const sheet = hardware_details({
      sections: [
        {
          id: 'gpu',
          rows: [
            { key: 'd.gpu', value: 'Apple M2', fmt: 'fmt.gpuCores', args: ['Apple M2', '10'] },
            { key: 'd.vram', value: '1.5 GB' },
            { key: 'd.gpu', value: 'Radeon Pro 5500M' },
          ],
        },
        { id: 'display', rows: [{ key: 'd.displayBuiltin', value: 'x', fmt: 'fmt.display', args: ['Color LCD', '2560 x 1664'] }] },
      ],
    });
    expect(graphics_tile(sheet)).toEqual({
      big: 'Apple M2 · 10 cores',
      sub: '1.5 GB · Radeon Pro 5500M',
      displays: ['Color LCD · 2560 x 1664'],
    });
  });

  it('shows a dash for a sheet without graphics and waits for none', () => {
    expect(graphics_tile(hardware_details())).toEqual({ big: '–', sub: '', displays: [] });
    expect(graphics_tile(null).big).toBe('…');
  });
});

describe('fan tile', () => {
  const fans = (...list: [number | null, number | null, number | null][]): FanReadings => ({
    fans: list.map(([rpm, min, max]) => ({ rpm, min, max })),
  });
  it.each([
    ['a fan at exactly 60 % of its top', fans([3420, 1200, 5700]), { big: '3,420 RPM', tone: 'warn', status: 'Fan running hard, the device is hot', sub: '1,200 to 5,700 RPM', meter: 60 }],
    ['a resting fan', fans([0, 1200, 6000]), { big: '0 RPM', tone: 'ok', status: 'Fan resting, the device is cool', meter: 0 }],
    ['a quiet fan', fans([1800, 1200, 6000]), { tone: 'ok', status: 'Fan running quietly', meter: 30 }],
    ['two fans', fans([3100, 1200, 5000], [3600, 1200, 6000]), { big: '3,600 RPM', tone: 'warn', sub: 'Fan 1: 3,100 · Fan 2: 3,600', meter: 60 }],
    ['a fan of unknown range', fans([1500, null, null]), { big: '1,500 RPM', tone: 'ok', sub: undefined, meter: undefined }],
    ['no fans', fans(), { big: 'No fan', tone: 'ok', status: 'Passive cooling, runs silent' }],
  ])('%s', (_, readings, want) => {
    expect(fans_tile(readings)).toMatchObject(want);
  });

  it('is hidden while the fans cannot be read and waits for the first answer', () => {
    expect(fans_tile(null)).toBeNull();
    expect(fans_tile(undefined)).toEqual({ big: '…' });
  });
});

describe('busiest applications', () => {
  const process = (name: string, cpu_pct: number, mem_mb = 300) => ({ name, cpu_pct, mem_mb });
  it.each([
    [[process('Xcode', 50)], 'warn', 'Xcode is using'],
    [[process('Xcode', 80)], 'err', 'Xcode is using'],
    [[process('Xcode', 49.9)], 'ok', 'No app is hogging the device'],
    [[process('Safari', 10), process('Xcode', 95)], 'ok', 'No app is hogging the device'],
    [[], 'ok', 'No app is hogging the device'],
  ])('%j gives %s', (top, tone, status) => {
    const facts = top_apps(live({ top }));
    expect(facts.tone).toBe(tone);
    expect(facts.status).toContain(status);
    expect(facts.count).toBe('412 processes running');
  });

  it('scales the bars to the busiest row, with floors for quiet machines', () => {
    const busy = top_apps(live({ top: [process('Xcode', 40, 2048), process('Safari', 10, 1536)] }));
    expect(busy.rows.map((r) => [r.cpu_bar, r.cpu_text, r.mem_bar, r.mem_text])).toEqual([
      [100, '40%', 100, '2 GB'],
      [25, '10%', 75, '1.5 GB'],
    ]);
    const quiet = top_apps(live({ top: [process('Finder', 2.25, 128)] }));
    expect(quiet.rows.map((r) => [r.cpu_bar, r.cpu_text, r.mem_bar, r.mem_text])).toEqual([[45, '2.3%', 25, '128 MB']]);
  });

  it('has no status before the first live sample', () => {
    expect(top_apps(null)).toEqual({ rows: [] });
  });
});

describe('page texts', () => {
  it.each([
    [device(), deep(), 'MacBook Air · macOS 14.5 Sonoma'],
    [device(), deep({ model_name: null }), 'MacBook Air (Mac14,2) · macOS 14.5 Sonoma'],
    [device({ os_version: '' }), null, 'MacBook Air (Mac14,2)'],
    // On Linux the Mac's tools could not name the machine: it is a computer, not a Mac.
    [linux_host(), deep({ model_name: null }), 'Computer · Debian GNU/Linux 12 bookworm'],
    [device({ model: 'Mac' }), null, 'Mac · macOS 14.5 Sonoma'],
    [null, null, ''],
  ])('the eyebrow of %#', (dev, deep_info, want) => {
    expect(overview_eyebrow(dev, deep_info)).toBe(want);
  });

  it('dates the newest report, and shows no broken date', () => {
    const at = new Date(Date.now() - 3 * 86_400_000).toISOString();
    expect(last_report_text({ grade: 'B', score: 85, createdAt: at })).toBe('Last report: B · 85 points · 3 days ago');
    expect(last_report_text({ grade: 'A', score: 92, createdAt: 'yesterday' })).toBe('Last report: A · 92 points · never opened');
  });
});
