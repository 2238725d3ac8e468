// Plugged devices as the native side answers them, for the tests of this folder: each a readable
// device that a test spoils where it needs.

import type { PhoneRecord } from '../frame/records';

const ids = (serial: string, imei: string[] = []) => ({ bt_mac: '', imei, model_number: '', serial, wifi_mac: '' });

export const ios_record = (over: Record<string, unknown> = {}): PhoneRecord => ({
  battery: {
    charging: true,
    cycles: 412,
    design_mah: 3279,
    full_mah: 2861,
    health_pct: 87.30000305175781,
    level_pct: 64,
    temp_c: 29.5,
  },
  detail: '',
  ids: { ...ids('DMPXK2ABCD12', ['356789012345678']), model_number: 'MQ6X3ZP/A', wifi_mac: 'A4:83:E7:0B:1C:2D' },
  ios: 'iOS 17.5',
  model_name: 'iPhone 14 Pro',
  name: "Lan's iPhone",
  product_type: 'iPhone15,2',
  serial_masked: 'DMPX••••D12',
  status: 'ok',
  storage_free_gb: 118.5,
  storage_gb: 128,
  udid: '00008120-001A',
  ...over,
});

export const android_record = (over: Record<string, unknown> = {}): PhoneRecord => ({
  android: 'Android 14 (API 34)',
  battery: {
    charging: false,
    cycles: 313,
    design_mah: 5000,
    health_est: false,
    health_pct: 92,
    level_pct: 76,
    status: 'good',
    temp_c: 31.200000762939453,
  },
  google_accounts: 0,
  ids: ids('R5CX12ABCDE', ['353218039235354']),
  model_code: 'SM-S928B',
  model_name: 'Galaxy S24 Ultra (SM-S928B)',
  ram_gb: 12,
  samsung_accounts: 0,
  security_patch: '2024-05-01',
  serial: 'R5CX12ABCDE',
  serial_masked: 'R5CX••••CDE',
  status: 'ok',
  storage_free_gb: 86.9,
  storage_gb: 117.9,
  vr: null,
  ...over,
});

export const quest_record = (over: Record<string, unknown> = {}): PhoneRecord =>
  android_record({
    android: 'Horizon OS v72 · Android 12',
    battery: { charging: false, cycles: null, design_mah: null, health_est: false, health_pct: null, level_pct: 100, status: 'good', temp_c: 25 },
    ids: ids('2G0YC1ZF8B0123'),
    model_name: 'Meta Quest 3',
    ram_gb: 8,
    security_patch: '2024-06-05',
    serial: '2G0YC1ZF8B0123',
    serial_masked: '2G0Y••••123',
    storage_free_gb: 100.8,
    storage_gb: 122,
    vr: {
      controllers: [
        { battery_pct: 85, connected: true, firmware: '1.9.1', serial: '1WMHLA', side: 'left' },
        { battery_pct: 60, connected: false, firmware: '', serial: '1WMHRA', side: 'right' },
      ],
      horizon: 'v72',
    },
    ...over,
  });

/** A device that is listed but not read: its id and status alone. */
export const unread_android = (serial: string, status: string): PhoneRecord =>
  android_record({ serial, status, battery: null, ids: ids(''), model_name: '', android: '', serial_masked: null });

export const unread_ios = (udid: string, status: string): PhoneRecord =>
  ios_record({ udid, status, battery: null, ids: ids(''), model_name: '', name: '', ios: '', serial_masked: null });
