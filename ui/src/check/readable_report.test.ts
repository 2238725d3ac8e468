import { describe, expect, it } from 'vitest';
import { battery, report } from '../testing/report_fixtures';
import { readable_report, recheck_purpose } from './readable_report';
import { FALLBACK_DETAILS } from '../shared/report';

describe('readable_report', () => {
  it('keeps a sound report as it is', () => {
    const sound = report({
      deep: {
        model_name: 'MacBook Pro',
        vendor: 'Apple',
        uptime_secs: 10,
        mem_total_gb: 16,
        mem_used_gb: 8,
        swap_used_gb: 0,
        power: null,
        wifi: null,
        bluetooth: null,
        ports: [{ name: 'USB', speed: null, devices: ['Hub'] }],
        soldered: false,
        apple_silicon: false,
      },
      bench: { disk_write_mbs: 900, disk_read_mbs: 1800, cpu_single: 1.2, cpu_multi: 8, threads: 12, cpu_sustain_pct: 92 },
      net: null,
      software: { os_updates: [], apps: [], cli_packages: 0, sources: ['softwareupdate'] },
      deductions: [{ key: 'iss.crashSome', vars: { n: '3' }, points: 8 }],
      score: 92,
    });
    expect(readable_report(JSON.parse(JSON.stringify(sound)))).toEqual(sound);
  });

  it('fills what an early report never had', () => {
    const early = readable_report({ id: 'ZR-1', createdAt: '2024-01-01T00:00:00.000Z', purpose: 'quick', score: 81 });
    expect(early).toEqual({
      id: 'ZR-1',
      createdAt: '2024-01-01T00:00:00.000Z',
      purpose: 'quick',
      device: {
        platform: 'macos',
        model: '',
        serial_masked: null,
        os_name: '',
        os_version: '',
        cpu: '',
        cores: 0,
        ram_gb: 0,
        disks: [],
        battery: null,
        android: null,
      },
      details: FALLBACK_DETAILS,
      checks: [],
      manual: {},
      win: null,
      crashes: null,
      score: 81,
      grade: 'B',
      deductions: [],
      alerts: [],
    });
    // The speed test never ran: no key, which is not the same as a failed test.
    expect('net' in early).toBe(false);
  });

  it.each([
    ['an unknown purpose', { purpose: 'trade' }, (r) => r.purpose, 'deep'],
    ['an unknown grade', { grade: 'E', score: 64 }, (r) => r.grade, 'C'],
    ['a battery without a grade', { device: { battery: { health_pct: 72 } } }, (r) => r.device.battery?.grade, 'worn'],
    ['a battery without a health figure', { device: { battery: { grade: 'good' } } }, (r) => r.device.battery, null],
    ['an unknown disk health', { details: { disk_health: 'dying' } }, (r) => r.details.disk_health, 'unknown'],
    [
      'checks of no id or status',
      { checks: [{ status: 'on' }, { id: 'sip' }, 'gatekeeper'] },
      (r) => r.checks,
      [{ id: 'sip', status: 'unknown', detail: '', source: '' }],
    ],
    ['deductions of no key', { deductions: [{ points: 12 }, { key: 'iss.sipOff', points: '15' }] }, (r) => r.deductions, [{ key: 'iss.sipOff', points: 0 }]],
    ['alerts that are no text', { alerts: ['res.tamper', 7, null] }, (r) => r.alerts, ['res.tamper']],
    [
      'deductions whose key no text of theirs has',
      { deductions: [{ key: 'iss.gone', points: 5 }, { key: 'res.tamper', points: 3 }, { key: 'iss.batWorn', points: 12 }] },
      (r) => r.deductions,
      [{ key: 'iss.batWorn', points: 12 }],
    ],
    ['alerts whose key no text of theirs has', { alerts: ['res.gone', 'iss.sipOff', 'res.alBuy'] }, (r) => r.alerts, ['res.alBuy']],
    ['answers that are no text', { manual: { display: 'pass', camera: 1 } }, (r) => r.manual, { display: 'pass' }],
    ['a crash summary without its flag', { crashes: { system: 9 } }, (r) => r.crashes, null],
    ['a failed speed test', { net: null }, (r) => r.net, null],
    ['a speed test result of another shape', { net: 'fast' }, (r) => r.net, null],
    ['a software record of another shape', { software: ['macOS 15'] }, (r) => r.software, undefined],
    ['a selling checklist without its list', { sell: { total: 5 } }, (r) => r.sell, undefined],
    ['a selling checklist', { sell: { done: ['erase'], total: 5 } }, (r) => r.sell, { done: ['erase'], total: 5 }],
    ['an empty masked serial', { device: { serial_masked: '' } }, (r) => r.device.serial_masked, null],
    ['a port with a number for its speed', { deep: { ports: [{ name: 'USB', speed: 40 }] } }, (r) => r.deep?.ports, [{ name: 'USB', speed: null, devices: [] }]],
  ] as [string, object, (r: ReturnType<typeof readable_report>) => unknown, unknown][])(
    'reads %s',
    (_, stored, pick, want) => {
      expect(pick(readable_report({ ...report(), ...stored }))).toEqual(want);
    },
  );

  it.each([null, 'ZR-1', 42, []])('reads %j as an empty report', (stored) => {
    const r = readable_report(stored);
    expect([r.id, r.device.platform, r.checks, r.grade]).toEqual(['', 'macos', [], 'D']);
  });

  it('keeps a phone platform', () => {
    const r = readable_report(report({ device: { ...report().device, platform: 'android', battery: battery() } }));
    expect(r.device.platform).toBe('android');
  });
});

describe('recheck_purpose', () => {
  it.each([
    ['buy', 'buy'],
    ['sell', 'sell'],
    ['deep', 'deep'],
    ['quick', 'deep'],
    [undefined, 'deep'],
  ])('of %s is %s', (purpose, want) => {
    expect(recheck_purpose({ purpose } as never)).toBe(want);
  });
});
