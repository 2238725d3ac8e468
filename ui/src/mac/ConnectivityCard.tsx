import { format_number, translate } from '../frame/i18n/translate';
import type { DeepInfo, WifiInfo } from '../frame/records';
import { BarMeter, CardPanel, KeyValueRow } from '../frame/widgets';
import { bluetooth_summary, joined, wifi_kind_and_class } from '../shared/connectivity_text';
import { fast_ports, signal_bar_value, wifi_signal_class } from '../shared/insights';

function SignalRow({ wifi }: { wifi: WifiInfo }) {
  const weak = wifi_signal_class(wifi.signal_dbm, wifi.signal_pct) === 'weak';
  const value = wifi.signal_dbm !== null ? `${wifi.signal_dbm} dBm` : `${wifi.signal_pct}%`;
  return (
    <div className="row gap8" style={{ fontSize: 13 }}>
      <span className="muted" style={{ width: 118, flexShrink: 0 }}>
        {translate('conn.signal')}
      </span>
      <div className="grow">
        <BarMeter
          value={signal_bar_value(wifi.signal_dbm, wifi.signal_pct)}
          color={weak ? 'var(--warn)' : 'var(--info)'}
        />
      </div>
      <span style={{ width: 70, textAlign: 'right', fontWeight: 700 }}>{value}</span>
    </div>
  );
}

/** Wi-Fi, Bluetooth and the ports of the deep details; nothing when none of them is known. */
export function ConnectivityCard({ deep }: { deep: DeepInfo | null | undefined }) {
  if (!deep || (!deep.wifi && !deep.bluetooth && deep.ports.length === 0)) return null;
  const { wifi, bluetooth, ports } = deep;
  const fast = fast_ports(ports);
  const plugged = ports.flatMap((p) => p.devices);
  const linked = wifi?.connected === true;
  return (
    <CardPanel icon="wifi" title={translate('conn.title')}>
      {wifi && (
        <KeyValueRow
          k="Wi-Fi"
          v={linked ? wifi_kind_and_class(wifi).join(' · ') : translate('conn.off')}
          strong
        />
      )}
      {wifi && linked && (wifi.signal_dbm !== null || wifi.signal_pct !== null) && <SignalRow wifi={wifi} />}
      {wifi && linked && wifi.rate_mbps !== null && (
        <KeyValueRow
          k={translate('conn.linkK')}
          v={joined([`${format_number(wifi.rate_mbps)} Mbps`, wifi.band], ' · ')}
        />
      )}
      {wifi?.channel && <KeyValueRow k={translate('conn.channel')} v={wifi.channel} />}
      {wifi?.supported && <KeyValueRow k={translate('conn.supports')} v={wifi.supported} />}
      {bluetooth && <KeyValueRow k="Bluetooth" v={bluetooth_summary(bluetooth)} />}
      {bluetooth?.chipset && <KeyValueRow k={translate('conn.chip')} v={bluetooth.chipset} />}
      {fast.length > 0 && <KeyValueRow k={translate('conn.ports')} v={`${fast.length} × ${fast[0]!.speed}`} />}
      {plugged.length > 0 && <KeyValueRow k={translate('conn.pluggedK')} v={plugged.join(', ')} />}
      {fast.length === 0 && ports.length > 0 && (
        <KeyValueRow k={translate('conn.ports')} v={ports.map((p) => p.name).join(', ')} />
      )}
    </CardPanel>
  );
}
