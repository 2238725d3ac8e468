// Plugged devices as the native side answers them, for the cable pages' tests: the records that
// the native tests pin, each a readable device that a test spoils where it needs.

import quest from '../../../tests/fixtures/answers/android/quest_headset.json';
import samsung from '../../../tests/fixtures/answers/android/samsung_phone.json';
import ipad_devices from '../../../tests/fixtures/answers/ipad/ios_devices.json';
import type { JsonObject } from '../frame/records';

const ids = (serial: string, imei: string[] = []) => ({ bt_mac: '', imei, model_number: '', serial, wifi_mac: '' });

/** The pinned tablet read as an iPhone: the device's own name and model are all that differ. */
export const ios_record = (over: Record<string, unknown> = {}): JsonObject => ({
  ...ipad_devices[0]!,
  ios: 'iOS 17.5',
  model_name: 'iPhone 14 Pro',
  name: "Lan's iPhone",
  product_type: 'iPhone15,2',
  udid: '00008120-001A',
  ...over,
});

/** The pinned phone, signed out of both its accounts as a phone ready for sale. */
export const android_record = (over: Record<string, unknown> = {}): JsonObject => ({
  ...samsung,
  google_accounts: 0,
  samsung_accounts: 0,
  ...over,
});

/** The pinned headset with its right controller switched off since its last reading. */
export const quest_record = (over: Record<string, unknown> = {}): JsonObject => ({
  ...quest,
  vr: { ...quest.vr, controllers: [quest.vr.controllers[0], { ...quest.vr.controllers[1], connected: false }] },
  ...over,
});

/** A device that is listed but not read: its id and status alone. */
export const unread_android = (serial: string, status: string): JsonObject =>
  android_record({ serial, status, battery: null, ids: ids(''), model_name: '', android: '', serial_masked: null });

export const unread_ios = (udid: string, status: string): JsonObject =>
  ios_record({ udid, status, battery: null, ids: ids(''), model_name: '', name: '', ios: '', serial_masked: null });
