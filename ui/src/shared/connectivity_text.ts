// The texts of Wi-Fi and Bluetooth readings that the connectivity card and a report's result share.

import { translate } from '../frame/i18n/translate';
import type { BluetoothInfo, WifiInfo } from '../frame/records';
import { wifi_signal_class } from './insights';

/** The parts that are present, joined. */
export const joined = (parts: (string | null | undefined)[], separator: string) =>
  parts.filter((p): p is string => !!p).join(separator);

/** "Wi-Fi 6" (or the PHY mode where there is no generation) and the signal class, when known. */
export function wifi_kind_and_class(wifi: WifiInfo): string[] {
  const kind = wifi.generation ?? wifi.standard;
  const signal = wifi_signal_class(wifi.signal_dbm, wifi.signal_pct);
  const parts = kind !== null && kind !== '' ? [`Wi-Fi ${kind}`] : [];
  return signal ? [...parts, translate(`sig.${signal}`)] : parts;
}

/** "{n} connected", with the names after a colon when there are any; "Off" when powered off. */
export function bluetooth_summary(bluetooth: BluetoothInfo): string {
  if (!bluetooth.on) return translate('conn.off');
  const count = translate('conn.btDevices', { n: bluetooth.connected.length });
  return bluetooth.connected.length > 0 ? `${count}: ${bluetooth.connected.join(', ')}` : count;
}
