import { format_number, translate } from '../frame/i18n/translate';
import { IdsCard } from '../frame/widgets/IdsCard';
import { charge_text, DeviceHead, joined, mah, ReadingRows, serial_part, storage_text, UnreadDeviceCard } from './cable_card_parts';
import type { AndroidBattery, AndroidDevice } from '../frame/records';
import { accounts_unread, signed_in_accounts } from './cable_records';
import { too_little_read } from './cable_reports';
import { ControllersCard } from './ControllersCard';

export interface AndroidDeviceCardProps {
  d: AndroidDevice;
  onReport: () => void;
}

/** The battery query printed nothing: not even its charge was read. */
const battery_unread = (b: AndroidBattery | null): boolean => b === null || (b.status === 'unknown' && b.level_pct === null);

function health_line(b: AndroidBattery | null): string {
  const health = b?.health_pct ?? null;
  if (health === null) return battery_unread(b) ? translate('ic.batteryUnread') : translate('m.healthNa');
  if (b?.health_est) return translate('ic.healthEst', { n: format_number(health) });
  return translate('ic.healthMaker', { n: format_number(health, 1) });
}

const WARNING_STYLE = { padding: '10px 14px' } as const;

/** An Android phone or Quest headset: battery, names, signed-in accounts, ids, controllers and readings. */
export function AndroidDeviceCard({ d, onReport }: AndroidDeviceCardProps) {
  if (d.status !== 'ok') {
    return (
      <UnreadDeviceCard
        title={joined(['Android', d.serial])}
        text={translate(d.status === 'unauthorized' ? 'ic.unauthorized' : 'ic.error')}
      />
    );
  }
  const b = d.battery;
  const health = b?.health_pct ?? null;
  const accounts = signed_in_accounts(d);
  const charge =
    b?.level_pct != null
      ? joined([charge_text(b.level_pct, b.charging), b.temp_c !== null ? `${format_number(b.temp_c, 1)}°C` : ''])
      : null;
  return (
    <div className="stack gap12">
      <DeviceHead
        health={health}
        gauge={health ?? b?.level_pct ?? 0}
        centre={health === null ? '–' : format_number(health)}
        model={d.model_name}
        caption={joined([
          d.android,
          d.security_patch ? `${translate('item.patchFull')} ${d.security_patch}` : '',
          serial_part(d.serial_masked),
        ])}
        healthLine={health_line(b)}
        tooLittle={too_little_read(d)}
        onReport={onReport}
      />
      {accounts > 0 && (
        <div className="card warn" style={WARNING_STYLE}>
          {translate('ic.accounts', { n: accounts })}
        </div>
      )}
      {accounts_unread(d) && (
        <div className="card warn" style={WARNING_STYLE}>
          {translate('ic.accountsUnread')}
        </div>
      )}
      <IdsCard ids={d.ids} />
      {d.vr && d.vr.controllers.length > 0 && <ControllersCard list={d.vr.controllers} />}
      <ReadingRows
        rows={[
          [translate('d.batCycles'), b?.cycles != null ? format_number(b.cycles) : null],
          [translate('m.design'), b?.design_mah != null ? mah(b.design_mah) : null],
          [translate('item.battery'), charge],
          ['RAM', d.ram_gb !== null ? `${format_number(d.ram_gb)} GB` : null],
          [translate('m.storage'), d.storage_gb !== null ? storage_text(d.storage_gb, d.storage_free_gb) : null],
        ]}
      />
    </div>
  );
}
