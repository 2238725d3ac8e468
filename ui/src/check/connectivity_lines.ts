// The connectivity lines of a report's result: Wi-Fi, Bluetooth, ports, charger, battery
// capacity and memory of the deep details, as label and value texts.

import { format_number, translate } from '../frame/i18n/translate';
import type { DeepInfo, PortInfo, PowerInfo, WifiInfo } from '../frame/records';
import { bluetooth_summary, joined, wifi_kind_and_class } from '../shared/connectivity_text';
import { fast_ports } from '../shared/insights';

export interface ConnectivityLine {
  label: string;
  value: string;
}

function wifi_value(wifi: WifiInfo): string {
  if (!wifi.connected) return translate('conn.off');
  const signal =
    wifi.signal_dbm !== null ? `${wifi.signal_dbm} dBm` : wifi.signal_pct !== null ? `${wifi.signal_pct}%` : null;
  const link = wifi.rate_mbps !== null ? translate('conn.link', { r: wifi.rate_mbps }) : null;
  return joined([...wifi_kind_and_class(wifi), signal, link, wifi.band], ' · ');
}

function ports_value(ports: readonly PortInfo[]): string {
  const fast = fast_ports(ports);
  if (fast.length === 0) return ports.map((p) => p.name).join(', ');
  const devices = fast.flatMap((p) => p.devices);
  const count = `${fast.length} × ${fast[0]!.speed}`;
  return devices.length > 0 ? `${count} · ${translate('conn.plugged', { list: devices.join(', ') })}` : count;
}

function charger_value(power: PowerInfo): string {
  const watts = power.charger_watts !== null ? `${power.charger_watts}W` : null;
  return joined([watts, translate(power.charging ? 'pw.charging' : 'pw.plugged')], ' · ');
}

function memory_value(deep: DeepInfo): string {
  const used = translate('mem.used', { used: format_number(deep.mem_used_gb ?? 0, 1) });
  const swap = deep.swap_used_gb ?? 0;
  const total = `${used} / ${format_number(deep.mem_total_gb ?? 0)} GB`;
  return swap > 0 ? `${total} · swap ${format_number(swap, 1)} GB` : total;
}

/** The lines in their order, each only when its reading is there; memory always. */
export function connectivity_lines(deep: DeepInfo): ConnectivityLine[] {
  const lines: ConnectivityLine[] = [];
  const add = (label: string, value: string) => lines.push({ label, value });
  const { wifi, bluetooth, ports, power } = deep;
  if (wifi) add('Wi-Fi', wifi_value(wifi));
  if (bluetooth) add('Bluetooth', bluetooth_summary(bluetooth));
  if (ports.length > 0) add(translate('conn.ports'), ports_value(ports));
  if (power?.charger_connected) add(translate('pw.charger'), charger_value(power));
  if (power && power.full_mah !== null && power.design_mah !== null) {
    add(translate('pw.capacity'), `${format_number(power.full_mah)} / ${format_number(power.design_mah)} mAh`);
  }
  add(translate('mem.title'), memory_value(deep));
  return lines;
}
