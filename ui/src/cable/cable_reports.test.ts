import { describe, expect, it } from 'vitest';
import { build_android_report, build_ios_report, cable_stock_entries, too_little_read } from './cable_reports';
import { readable_android_device, readable_ios_device } from '../frame/readable_phones';
import { android_record, ios_record, quest_record, unread_android, unread_ios } from '../testing/cable_fixtures';

const now = new Date('2025-06-01T10:00:00Z');
const ios = (over: Record<string, unknown> = {}) => readable_ios_device(ios_record(over));
const android = (over: Record<string, unknown> = {}) => readable_android_device(android_record(over));

describe('build_ios_report', () => {
  it('makes a scored buyer report of a phone, its storage as the one disk', () => {
    const report = build_ios_report(ios(), now);
    expect(report.id).toMatch(/^ZR-[0-9A-Z]+$/);
    expect(report).toEqual({
      id: report.id,
      createdAt: '2025-06-01T10:00:00.000Z',
      purpose: 'buy',
      device: {
        platform: 'ios',
        model: 'iPhone 14 Pro',
        serial_masked: 'DMPX••••D12',
        os_name: 'iOS',
        os_version: 'iOS 17.5',
        cpu: '',
        cores: 0,
        ram_gb: 0,
        disks: [{ name: 'internal', mount: '/', total_gb: 128, avail_gb: 118.5, kind: 'ssd' }],
        battery: {
          health_pct: 87.30000305175781,
          cycles: 412,
          design_wh: 0,
          full_wh: 0,
          charge_pct: 64,
          os_reported_pct: null,
          grade: 'good',
        },
        android: null,
      },
      details: {
        sections: [],
        disk_health: 'unknown',
        disk_health_detail: '',
        driver_issues: [],
        has_camera: true,
        has_mic: true,
        has_speaker: true,
      },
      checks: [],
      manual: {},
      win: null,
      crashes: null,
      score: 100,
      grade: 'A',
      deductions: [],
      alerts: [],
    });
  });

  it('leaves out what the phone did not give, and scores a worn battery', () => {
    const bare = build_ios_report(ios({ storage_gb: null, battery: null, ios: '', serial_masked: null }), now);
    expect(bare.device).toMatchObject({ disks: [], battery: null, os_name: '', os_version: '', serial_masked: null });

    const worn = build_ios_report(
      ios({ storage_gb: 64, storage_free_gb: null, battery: { health_pct: 72, level_pct: null } }),
      now,
    );
    expect(worn.device.disks).toEqual([{ name: 'internal', mount: '/', total_gb: 64, kind: 'ssd' }]);
    expect(worn.device.battery).toMatchObject({ health_pct: 72, cycles: null, charge_pct: 0, grade: 'worn' });
    expect([worn.score, worn.grade, worn.deductions]).toEqual([88, 'B', [{ key: 'iss.batWorn', points: 12 }]]);
    // A storage of 0 is no disk.
    expect(build_ios_report(ios({ storage_gb: 0 }), now).device.disks).toEqual([]);
  });
});

describe('build_android_report', () => {
  it('names the system with its patch, keeps the memory and warns of signed-in accounts', () => {
    const report = build_android_report(android({ google_accounts: 1, samsung_accounts: 1, battery: { health_pct: 65 } }), now);
    expect(report.device).toEqual({
      platform: 'android',
      model: 'Galaxy S24 Ultra (SM-S928B)',
      serial_masked: 'R5CX••••CDE',
      os_name: 'Android',
      os_version: 'Android 14 (API 34) · 2024-05-01',
      cpu: '',
      cores: 0,
      ram_gb: 12,
      disks: [{ name: 'internal', mount: '/data', total_gb: 117.9, avail_gb: 86.9, kind: 'ssd' }],
      battery: {
        health_pct: 65,
        cycles: null,
        design_wh: 0,
        full_wh: 0,
        charge_pct: 0,
        os_reported_pct: null,
        grade: 'replace',
      },
      android: null,
    });
    expect([report.purpose, report.score, report.alerts]).toEqual(['buy', 75, ['res.frpAccounts']]);
  });

  it('calls a headset Horizon OS, and a phone without a patch or figures has only its version', () => {
    expect(build_android_report(readable_android_device(quest_record()), now).device).toMatchObject({
      os_name: 'Horizon OS',
      os_version: 'Horizon OS v72 · Android 12 · 2024-06-05',
      battery: null,
    });
    const bare = build_android_report(android({ security_patch: '', ram_gb: null, storage_gb: null }), now);
    expect(bare.device).toMatchObject({ os_version: 'Android 14 (API 34)', ram_gb: 0, disks: [] });
    expect(bare.alerts).toEqual([]);
  });

  it.each([
    ['counted, none signed in', { google_accounts: 0, samsung_accounts: 0 }, []],
    ['one signed in', { google_accounts: 1, samsung_accounts: 0 }, ['res.frpAccounts']],
    ['not read', { google_accounts: null, samsung_accounts: null }, ['res.frpUnknown']],
    ['missing from the record', { google_accounts: undefined, samsung_accounts: undefined }, ['res.frpUnknown']],
    ['one read, one not', { google_accounts: 2, samsung_accounts: null }, ['res.frpAccounts', 'res.frpUnknown']],
  ])('accounts %s give the alerts %j', (_, counts, alerts) => {
    expect(build_android_report(android(counts), now).alerts).toEqual(alerts);
  });
});

describe('too_little_read', () => {
  it.each([
    ['health and storage', {}, false],
    ['storage alone', { battery: null }, false],
    ['health alone', { storage_gb: null }, false],
    ['a charge without a health, storage of 0', { battery: { health_pct: null, level_pct: 40 }, storage_gb: 0 }, true],
    ['neither', { battery: null, storage_gb: null }, true],
  ])('%s read: %s', (_, over, too_little) => {
    expect(too_little_read(android(over))).toBe(too_little);
    expect(too_little_read(ios(over))).toBe(too_little);
  });
});

describe('cable_stock_entries', () => {
  it('takes the readable devices with a serial or an IMEI, iOS first', () => {
    const entries = cable_stock_entries(
      [
        readable_ios_device(unread_ios('U-LOCKED', 'locked')),
        ios({ ids: { serial: '', imei: [] } }),
        ios({ ids: { serial: '', imei: ['356789012345678'] }, battery: null }),
      ],
      [android(), readable_android_device(unread_android('ABC123', 'unauthorized'))],
    );
    expect(entries).toEqual([
      {
        model: 'iPhone 14 Pro',
        os: 'iOS 17.5',
        storage_gb: 128,
        battery_pct: null,
        ids: { bt_mac: '', imei: ['356789012345678'], model_number: '', serial: '', wifi_mac: '' },
      },
      {
        model: 'Galaxy S24 Ultra (SM-S928B)',
        os: 'Android 14 (API 34)',
        storage_gb: 117.9,
        battery_pct: 92,
        ids: {
          bt_mac: '3C:A6:F6:11:22:34',
          imei: ['353218039235354', '490154203237518'],
          model_number: 'SM-S928B/DS',
          serial: 'R5CX12ABCDE',
          wifi_mac: '3C:A6:F6:11:22:33',
        },
      },
    ]);
  });
});
