// What the overview's network tile shows: the newest of the measurements it knows of, how good
// it is, and the Wi-Fi link.

import { translate } from '../frame/i18n/translate';
import type { WifiInfo } from '../frame/records';
import { wifi_kind_and_class } from '../shared/connectivity_text';
import { as_saved_net_speed, load_legacy_bench, load_saved_net_speed, type SavedNetSpeed } from './net_speed_store';

export type NetTone = 'ok' | 'warn' | 'err';

/** The newest by its time text; none when every candidate is missing. */
export function newest_measurement(candidates: (SavedNetSpeed | null)[]): SavedNetSpeed | null {
  const present = candidates.filter((c): c is SavedNetSpeed => c !== null);
  present.sort((a, b) => (a.at < b.at ? 1 : a.at > b.at ? -1 : 0));
  return present[0] ?? null;
}

/** The tile's own stored measurement, the earlier version's and the newest report's. */
export function first_measurement(last_net: SavedNetSpeed | null): SavedNetSpeed | null {
  return newest_measurement([load_saved_net_speed(), as_saved_net_speed(load_legacy_bench()), last_net]);
}

export const net_tone = (down_mbps: number): NetTone => (down_mbps >= 25 ? 'ok' : down_mbps >= 5 ? 'warn' : 'err');

/** Empty without a Wi-Fi record, "Off" when not connected, else the kind and signal class. */
export function wifi_text(wifi: WifiInfo | null | undefined): string {
  if (!wifi) return '';
  if (!wifi.connected) return translate('conn.off');
  return wifi_kind_and_class(wifi).join(' · ');
}
