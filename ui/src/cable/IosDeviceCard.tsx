import { format_number, translate } from '../frame/i18n/translate';
import { IdsCard } from '../frame/widgets/IdsCard';
import { charge_text, DeviceHead, joined, mah, ReadingRows, serial_part, storage_text, UnreadDeviceCard } from './cable_card_parts';
import type { IosDevice } from '../frame/records';
import { too_little_read } from './cable_reports';

export interface IosDeviceCardProps {
  d: IosDevice;
  onReport: () => void;
}

/** An iPhone or iPad: its battery health, names, ids and readings; what to do when it cannot be read. */
export function IosDeviceCard({ d, onReport }: IosDeviceCardProps) {
  if (d.status !== 'ok') {
    return (
      <UnreadDeviceCard
        title={d.model_name || d.udid}
        text={translate(d.status === 'locked' ? 'ic.locked' : 'ic.error')}
      />
    );
  }
  const b = d.battery;
  const health = b?.health_pct ?? null;
  return (
    <div className="stack gap12">
      <DeviceHead
        health={health}
        gauge={health ?? 0}
        centre={health === null ? '–' : format_number(health, 1)}
        model={d.model_name}
        caption={joined([d.ios, d.name, serial_part(d.serial_masked)])}
        healthLine={health === null ? translate('ic.healthNa') : translate('ic.health', { n: format_number(health, 1) })}
        tooLittle={too_little_read(d)}
        onReport={onReport}
      />
      <IdsCard ids={d.ids} />
      <ReadingRows
        rows={[
          [translate('d.batCycles'), b?.cycles != null ? format_number(b.cycles) : null],
          [translate('m.design'), b?.design_mah != null ? mah(b.design_mah) : null],
          [translate('ic.full'), b?.full_mah != null ? mah(b.full_mah) : null],
          [translate('item.battery'), b?.level_pct != null ? charge_text(b.level_pct, b.charging) : null],
          [translate('m.storage'), d.storage_gb !== null ? storage_text(d.storage_gb, d.storage_free_gb) : null],
        ]}
      />
    </div>
  );
}
