import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { deep } from '../../testing/mac_fixtures';
import { FakeService } from '../../testing/fake_service';
import { check, crashes, report } from '../../testing/report_fixtures';
import { FALLBACK_DETAILS } from '../../shared/report';
import { compare_listing, sent_image_size } from './assistant_calls';
import { build_report_digest } from './report_digest';

const RUNS_KEY = 'pralix.battest.v1';

beforeEach(() => localStorage.clear());

const MAC = report({
  purpose: 'buy',
  checks: [check('activation_lock', 'not_detected'), check('sip', 'off')],
  manual: { display: 'pass', mic: 'fail' },
  score: 70,
  grade: 'C',
  deductions: [
    { key: 'iss.sipOff', points: 15 },
    { key: 'iss.fail', vars: { part: 'Microphone' }, points: 15 },
  ],
  alerts: ['res.tamper'],
  details: {
    ...FALLBACK_DETAILS,
    sections: [
      { id: 'system', rows: [{ key: 'd.serial', value: 'C02X••••ABC' }] },
      { id: 'cpu', rows: [{ key: 'd.cores', value: '8 (6P + 2E)', fmt: 'fmt.coresPerfEff', args: ['8', '6', '2'] }, { key: 'd.chip', value: 'Apple M2' }] },
    ],
    disk_health: 'ok',
    driver_issues: ['x'],
  },
  crashes: crashes({
    system: 3,
    since_ms: Date.UTC(2025, 2, 3, 23, 59),
    recent: [
      { kind: 'crash', at_ms: 1, detail: 'panic(cpu 0)' },
      { kind: 'crash', at_ms: 2, detail: null },
      { kind: 'app', at_ms: 3, detail: 'Safari' },
    ],
  }),
  deep: deep({
    ports: [{ name: 'Thunderbolt 1', speed: '40 Gb/s', devices: ['Dock'] }],
    power: { charger_connected: true, charging: true, charger_watts: 67, charge_pct: 80, full_mah: 4980, design_mah: null, voltage_v: null },
  }),
  bench: { disk_write_mbs: 2950, disk_read_mbs: 3300, cpu_single: 2412, cpu_multi: 14873, threads: 8, cpu_sustain_pct: 97 },
  net: { down_mbps: 412, ping_ms: 9 },
});

describe('build_report_digest', () => {
  it('sums up a Mac report with raw figures and keys, in order, without its serial', () => {
    localStorage.setItem(
      RUNS_KEY,
      JSON.stringify([
        { at: '2025-05-30T09:12:00.000Z', mode: 'heavy', hours: 3.25, watts: 18.4, mins: 10 },
        { at: '2025-05-01T09:12:00.000Z', mode: 'light', hours: 9, watts: null, mins: 10 },
      ]),
    );
    const digest = build_report_digest(MAC);
    expect(Object.keys(digest)).toEqual([
      'checkedAt', 'purpose', 'score', 'grade', 'deductions', 'alerts', 'device', 'details', 'storage_smart',
      'driver_issues', 'locks', 'manual_tests', 'connectivity', 'performance', 'network', 'battery_runtime_test',
      'system_crashes_90d', 'windows',
    ]);
    expect(JSON.parse(JSON.stringify(digest))).toEqual({
      checkedAt: '2025-06-01T12:00:00.000Z',
      purpose: 'buy',
      score: 70,
      grade: 'C',
      deductions: ['iss.sipOff', 'iss.fail'],
      alerts: ['res.tamper'],
      device: {
        platform: 'macos',
        model: 'MacBook Air',
        os: 'macOS 13.6 Ventura',
        cpu: 'Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz',
        cores: 12,
        ram_gb: 16,
        disks: [],
        battery: { real_health_pct: 91.4, os_reported_pct: 93, cycles: 312, grade: 'good' },
      },
      details: { cpu: ['d.cores: 8 / 6 / 2', 'd.chip: Apple M2'] },
      storage_smart: 'ok',
      driver_issues: 1,
      locks: [{ id: 'activation_lock', status: 'not_detected' }, { id: 'sip', status: 'off' }],
      manual_tests: { display: 'pass', mic: 'fail' },
      connectivity: {
        wifi: { standard: '802.11ax', generation: 6, signal_dbm: -58 },
        bluetooth_on: true,
        ports: [{ name: 'Thunderbolt 1', speed: '40 Gb/s' }],
        charger_watts: 67,
        battery_mah: '4980/null',
        ram_soldered: true,
      },
      performance: { disk_write_mbs: 2950, disk_read_mbs: 3300, cpu_single: 2412, cpu_multi: 14873, threads: 8, cpu_sustain_pct: 97 },
      network: { down_mbps: 412, ping_ms: 9 },
      battery_runtime_test: { full_charge_hours: 3.3, mode: 'heavy', avg_watts: 18.4, tested_at: '2025-05-30' },
      system_crashes_90d: {
        bsod_or_kernel_panic: 3,
        sudden_power_off: null,
        hardware_errors_whea: null,
        app_crashes: 0,
        bugcheck_codes: ['panic(cpu 0)'],
        log_since: '2025-03-03',
      },
      windows: null,
    });
    expect(JSON.stringify(digest)).not.toContain('C02X');
  });

  it("leaves a phone's missing parts null but still carries this machine's newest battery run", () => {
    localStorage.setItem(RUNS_KEY, JSON.stringify([{ at: '2025-05-30T09:12:00Z', mode: 'light', hours: 7.04, watts: null }]));
    const phone = report({
      device: { ...report().device, platform: 'ios', model: 'iPhone 13', battery: null },
      details: FALLBACK_DETAILS,
      checks: [],
      manual: {},
      crashes: null,
    });
    const digest = build_report_digest(phone);
    expect([digest.connectivity, digest.performance, digest.network, digest.system_crashes_90d, digest.device.battery]).toEqual([
      null, null, null, null, null,
    ]);
    expect(digest.details).toEqual({});
    expect(digest.battery_runtime_test).toEqual({ full_charge_hours: 7, mode: 'light', avg_watts: null, tested_at: '2025-05-30' });
  });

  it('has no crash part for a summary that could not be read, and no runtime without runs', () => {
    localStorage.setItem(RUNS_KEY, 'not json');
    const digest = build_report_digest(report({ crashes: crashes({ ok: false, system: 9 }) }));
    expect([digest.system_crashes_90d, digest.battery_runtime_test]).toEqual([null, null]);
  });
});

describe('compare_listing', () => {
  let service: FakeService;
  beforeEach(() => {
    service = new FakeService(() => ({ status: 200, body: { result: { summary: 'ok', items: [] } } })).install();
  });
  afterEach(() => service.uninstall());

  it('sends an empty listing with a picture, and no picture keys without one', async () => {
    await compare_listing(report(), '', { data: 'AAAA', type: 'image/jpeg' });
    await compare_listing(report(), 'MacBook Air, 90% battery', null);
    const [with_image, text_only] = service.calls.map((c) => c.body as Record<string, unknown>);
    expect(Object.keys(with_image!)).toEqual(['mode', 'report', 'ad', 'image', 'imageType', 'installId', 'lang']);
    expect([with_image!.mode, with_image!.ad, with_image!.image, with_image!.imageType]).toEqual(['compare', '', 'AAAA', 'image/jpeg']);
    expect(Object.keys(text_only!)).toEqual(['mode', 'report', 'ad', 'installId', 'lang']);
    expect(text_only!.report).toEqual(JSON.parse(JSON.stringify(build_report_digest(report()))));
  });

  it('fails on a result that is no listing check', async () => {
    service.answer(() => ({ status: 200, body: { result: 'a plain text' } }));
    await expect(compare_listing(report(), 'x', null)).rejects.toMatchObject({ code: 'server' });
  });
});

describe('sent_image_size', () => {
  it.each([
    [4000, 3000, 1400, 1050],
    [1000, 800, 1000, 800],
    [800, 4000, 280, 1400],
    [1400, 1400, 1400, 1400],
  ])('%i × %i is sent as %i × %i', (width, height, w, h) => {
    expect(sent_image_size(width, height)).toEqual({ width: w, height: h });
  });
});
