import { format_number, translate } from '../frame/i18n/translate';
import type { DeepInfo, DeviceInfo, PowerInfo } from '../frame/records';
import { CardPanel, CircularGauge, Icon, KeyValueRow } from '../frame/widgets';

export interface BatteryHealthCardProps {
  device: DeviceInfo | null;
  deep: DeepInfo | null;
  mac: boolean;
}

/** The capacity, voltage and charger rows of the power report, for what it holds. */
function power_rows(power: PowerInfo | null | undefined): [string, string][] {
  if (!power) return [];
  const rows: [string, string][] = [];
  if (power.full_mah !== null && power.design_mah !== null) {
    rows.push([
      translate('pw.capacity'),
      `${format_number(power.full_mah)} / ${format_number(power.design_mah)} mAh`,
    ]);
  }
  if (power.voltage_v !== null) rows.push([translate('pw.voltage'), `${format_number(power.voltage_v, 1)} V`]);
  if (power.charger_connected) {
    const watts = power.charger_watts === null ? '' : `${format_number(power.charger_watts)}W`;
    const state = translate(power.charging ? 'pw.charging' : 'pw.plugged');
    rows.push([translate('pw.charger'), [watts, state].filter(Boolean).join(' · ')]);
  }
  return rows;
}

/** The battery's real health against what the system reports, its cycles and the charger. */
export function BatteryHealthCard({ device, deep, mac }: BatteryHealthCardProps) {
  if (!device) return null;
  const { battery } = device;
  if (!battery) {
    return (
      <CardPanel icon="battery" title={translate('item.battery')}>
        <div className="cap">{translate('bat.none')}</div>
      </CardPanel>
    );
  }
  const good = battery.grade === 'good';
  return (
    <CardPanel
      icon="battery"
      title={translate('item.battery')}
      right={
        <span className={`st ${good ? 'ok' : 'warn'}`} style={{ fontSize: 13 }}>
          <Icon name={good ? 'check' : 'warn'} size={14} />
          {translate(`bat.${battery.grade}`)}
        </span>
      }
    >
      <div className="row gap16">
        <CircularGauge value={battery.health_pct} size={92} stroke={9} color={good ? 'var(--accent)' : 'var(--warn)'}>
          <span style={{ fontSize: 22, fontWeight: 700 }}>{`${format_number(battery.health_pct)}%`}</span>
        </CircularGauge>
        <div className="stack gap4" style={{ fontSize: 13 }}>
          <span className="muted">{translate('bat.realHealth')}</span>
          {battery.os_reported_pct !== null && (
            <span>
              {`${translate('bat.osReports', { os: mac ? 'macOS' : device.os_name })} `}
              <b>{`${format_number(battery.os_reported_pct)}%`}</b>
            </span>
          )}
          {battery.cycles !== null && (
            <span>
              <b>{format_number(battery.cycles)}</b>
              {` ${translate('bat.cycles')}`}
            </span>
          )}
        </div>
      </div>
      {power_rows(deep?.power).map(([k, v]) => (
        <KeyValueRow key={k} k={k} v={v} />
      ))}
    </CardPanel>
  );
}
