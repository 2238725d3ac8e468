import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { format_date_time, set_language } from '../../frame/i18n/translate';
import { deep, hardware_details, wifi } from '../../testing/mac_fixtures';
import { check, checks, report } from '../../testing/report_fixtures';
import type { Report } from '../../shared/report';
import { build_public_report, mask_serial } from './public_report';

beforeEach(() => set_language('en'));
afterEach(() => set_language('vi'));

const DETAILS = hardware_details({
  sections: [
    {
      id: 'system',
      rows: [
        { key: 'd.model', value: 'MacBook Pro (MacBookPro16,1)' },
        { key: 'd.serial', value: 'C02X••••ABC' },
      ],
    },
    { id: 'cpu', rows: [{ key: 'd.cores', value: '8 (6P + 2E)', fmt: 'fmt.coresPerfEff', args: ['8', '6', '2'] }] },
    { id: 'storage', rows: [{ key: 'd.smart', value: 'Verified' }] },
    { id: 'network', rows: [{ key: 'd.wifi', value: 'yes' }] },
  ],
  disk_health_detail: 'Verified',
});

/** A checked Mac with every part the public form draws on. */
const FULL: Report = report({
  purpose: 'buy',
  details: DETAILS,
  checks: checks({ sip: 'off', mdm: 'unknown' }),
  manual: { display: 'pass', keyboard: 'skip' },
  score: 85,
  grade: 'B',
  deductions: [{ key: 'iss.sipOff', points: 15 }],
  alerts: ['res.tamper'],
  deep: deep({
    ports: [
      { name: 'USB 3.1 Bus', speed: null, devices: [] },
      { name: 'Thunderbolt 1', speed: '40 Gb/s', devices: ['Dock'] },
      { name: 'Thunderbolt 2', speed: '40 Gb/s', devices: [] },
    ],
    power: { charger_connected: true, charging: false, charger_watts: 96, charge_pct: 80, full_mah: 5103, design_mah: 5790, voltage_v: 12.4 },
    wifi: wifi({ signal_dbm: -80 }),
  }),
  bench: { disk_write_mbs: 2950, disk_read_mbs: 3300, cpu_single: null, cpu_multi: 14873, threads: 12, cpu_sustain_pct: 84 },
  net: { down_mbps: 412, ping_ms: 9 },
});

describe('build_public_report', () => {
  it('turns a report into its translated public form, keys in order', () => {
    const shared = build_public_report(FULL);
    expect(JSON.parse(JSON.stringify(shared))).toEqual(shared);
    expect(Object.keys(shared)).toEqual([
      'v', 'lang', 'reportId', 'title', 'grade', 'score', 'subtitle', 'scoreNote', 'alerts', 'groups', 'specs', 'footer',
    ]);
    expect(shared).toEqual({
      v: 1,
      lang: 'en',
      reportId: 'ZR-MJ5G6VI8',
      title: 'Works well, SIP is off',
      grade: 'B',
      score: 85,
      subtitle: `MacBook Air · Buying used · ${format_date_time('2025-06-01T12:00:00.000Z')}`,
      scoreNote: 'Points deducted: SIP is off (−15) · Scale: A from 90, B from 75, C from 60, below 60 is D.',
      alerts: ['SIP off + company management signs: management may have been removed illegally. Ask for paperwork.'],
      groups: [
        {
          title: 'Locks & security',
          items: [
            { name: 'Activation Lock', text: 'Not detected', tone: 'na', src: 'Automatic' },
            { name: 'SIP', text: 'Off', tone: 'warn', src: 'Automatic' },
          ],
        },
        {
          title: 'Hardware',
          items: [
            { name: 'Battery', sub: '91% real health · macOS reports 93% · 312 cycles', text: 'Good', tone: 'ok', src: 'Automatic' },
            { name: 'Storage', sub: 'SMART: Verified', text: 'Good', tone: 'ok', src: 'Automatic' },
            { name: 'System errors', sub: 'Kernel panic (auto restart): 0 · last 90 days', text: 'No crashes found', tone: 'ok', src: 'Automatic' },
            { name: 'Display', text: 'Passed', tone: 'ok', src: 'You tested' },
          ],
        },
        {
          title: 'Not checked (no points deducted)',
          items: [
            { name: 'MDM / DEP', text: "Couldn't read", tone: 'na', src: 'Automatic' },
            { name: 'Keyboard', text: 'Skipped', tone: 'na' },
          ],
        },
      ],
      specs: [
        {
          title: 'Performance (not scored)',
          rows: [
            ['Storage', 'Read 3,300 MB/s · Write 2,950 MB/s'],
            ['CPU', 'Single-core 0 · all cores 14,873 (12 threads)'],
            ['', 'Only 84% after 10 s of heavy load: throttles when hot (check fans, paste).'],
            ['Network', 'Download 412 Mbps · latency 9 ms'],
          ],
        },
        { title: 'System', rows: [['Model', 'MacBook Pro (MacBookPro16,1)'], ['Serial number', 'C02X••••ABC']] },
        { title: 'Processor', rows: [['Cores', '8 (6 performance + 2 efficiency)']] },
        { title: 'Storage', rows: [['SMART status', 'Good (Verified)']] },
        {
          title: 'Battery',
          rows: [['Battery health', '91.4% · Good'], ['Reported by the system', 'macOS 93%'], ['Cycle count', '312']],
        },
        { title: 'Network', rows: [['Wi-Fi', 'Yes']] },
        {
          title: 'Connectivity',
          rows: [
            ['Wi-Fi', 'Wi-Fi 6 · Weak signal'],
            ['Bluetooth', 'On'],
            ['Thunderbolt / USB ports', '2 × 40 Gb/s'],
            ['Battery capacity', '5,103 / 5,790 mAh'],
          ],
        },
      ],
      footer: 'Serial C02X••••ABC · ZR-MJ5G6VI8',
    });
  });

  it('takes the model from the device without deep details, and puts the battery last without storage', () => {
    const shared = build_public_report(
      report({
        details: { ...DETAILS, sections: [DETAILS.sections[1]!] },
        device: { ...report().device, serial_masked: null, battery: null },
      }),
    );
    expect(shared.subtitle.split(' · ').slice(0, 2)).toEqual(['MacBook Pro (MacBookPro16,1)', 'Device check']);
    expect(shared.specs.map((s) => s.title)).toEqual(['Processor', 'Battery']);
    expect(shared.specs[1]!.rows).toEqual([['Battery', 'No battery']]);
    expect(shared.footer).toBe('ZR-MJ5G6VI8');
  });

  it('titles a phone whose battery was not read by what its score leaves out', () => {
    const phone = report({
      device: { ...report().device, platform: 'android', battery: null, disks: [{ name: 'internal', mount: '/data', total_gb: 128, avail_gb: 90, kind: 'ssd' }] },
      details: { ...DETAILS, sections: [] },
      checks: [],
      manual: {},
      crashes: null,
      score: 100,
      grade: 'A',
      deductions: [],
      alerts: ['res.frpAccounts'],
    });
    const shared = build_public_report(phone);
    expect(shared.title).toBe("Battery health couldn't be read: this score covers only what was read.");
    expect(shared.specs).toEqual([{ title: 'Battery', rows: [['Battery', "Couldn't read"]] }]);
    // Its size was read: the storage is hardware, not a reading that failed.
    expect(shared.groups.map((g) => [g.title, g.items.map((i) => `${i.name}: ${i.text} (${i.tone})`)])).toEqual([
      ['Hardware', ['Storage: 90 GB free of 128 GB (na)']],
      ['Not checked (no points deducted)', ["Battery: Couldn't read (na)"]],
    ]);
  });

  it('titles a Mac whose every reading the verdict rests on was not made by all of them, not as good news', () => {
    const unread = report({
      details: { ...DETAILS, disk_health: 'unknown', disk_health_detail: '' },
      checks: checks({ activation_lock: 'unknown', mdm: 'needs_admin', sip: 'unknown' }),
      manual: {},
      crashes: null,
      score: 100,
      grade: 'A',
      deductions: [],
      alerts: [],
    });
    const shared = build_public_report(unread);
    expect(shared.title).toBe(
      "Couldn't be read: Activation Lock, MDM / DEP, SIP, Storage, System errors. No problems found in the rest.",
    );
    expect(shared.groups.map((g) => [g.title, g.items.map((i) => `${i.name}: ${i.text} (${i.tone})`)])).toEqual([
      ['Hardware', ['Battery: Good (ok)']],
      [
        'Not checked (no points deducted)',
        [
          "Activation Lock: Couldn't read (na)",
          'MDM / DEP: Needs admin rights (na)',
          "SIP: Couldn't read (na)",
          "Storage: Couldn't read (na)",
          "System errors: Couldn't read the error log (na)",
        ],
      ],
    ]);
  });

  it('writes Wi-Fi without a signal class when not connected, and no connectivity section when empty', () => {
    const offline = build_public_report(report({ deep: deep({ wifi: wifi({ connected: false }), bluetooth: null }) }));
    expect(offline.specs.find((s) => s.title === 'Connectivity')!.rows).toEqual([['Wi-Fi', 'Wi-Fi 6']]);
    const bare = build_public_report(report({ deep: deep({ wifi: null, bluetooth: null, ports: [] }) }));
    expect(bare.specs.map((s) => s.title)).toEqual(['Battery']);
  });

  it('adds the sell group of older reports and sends info tones as na', () => {
    const older = build_public_report(
      report({ checks: [check('activation_lock', 'needs_admin')], manual: {}, sell: { done: ['a', 'b'], total: 3 } }),
    );
    expect(older.groups.map((g) => g.title)).toEqual(['Hardware', 'Not checked (no points deducted)', 'Ready to sell']);
    expect(older.groups[1]!.items[0]).toEqual({ name: 'Activation Lock', text: 'Needs admin rights', tone: 'na', src: 'Automatic' });
    expect(older.groups[2]!.items).toEqual([{ name: '2/3 steps done', text: '', tone: 'na' }]);
  });

  it('never sends a full serial that a stored report carries', () => {
    const leaky = report({
      device: { ...report().device, serial_masked: 'C02XK1ZZJGH5' },
      details: { ...DETAILS, sections: [{ id: 'system', rows: [{ key: 'd.serial', value: 'C02XK1ZZJGH5' }] }] },
    });
    const text = JSON.stringify(build_public_report(leaky));
    expect(text).not.toContain('C02XK1ZZJGH5');
    expect(build_public_report(leaky).footer).toBe('Serial C02X••••GH5 · ZR-MJ5G6VI8');
  });
});

describe('mask_serial', () => {
  it.each([
    ['C02XK1ZZJGH5', 'C02X••••GH5'],
    ['  ABCDEFGH ', 'ABCD••••FGH'],
    ['ABC1234', '•••••••'],
    ['', ''],
    // A masked serial stays as it is.
    ['C02X••••ABC', 'C02X••••ABC'],
    ['•••', '•••'],
  ])('%j → %j', (serial, masked) => {
    expect(mask_serial(serial)).toBe(masked);
  });
});
