import { detail_row_text, format_number, translate } from '../frame/i18n/translate';
import type { ViewContext } from '../frame/root/view_context';
import { BarMeter, CardPanel, KeyValueRow } from '../frame/widgets';
import { disk_use } from './storage_view';

/** Rows the card already shows in its own way. */
const SHOWN_ABOVE = new Set(['d.diskSize', 'd.diskType', 'd.smart']);

/** A share of the disk above this is drawn as a warning. */
const NEARLY_FULL_PCT = 90;

/** The system disk: size, kind, use, SMART health and the storage rows of the hardware sheet. */
export function DiskCard({ device, details }: Pick<ViewContext, 'device' | 'details'>) {
  const disk = Array.isArray(device?.disks) ? device.disks[0] : undefined;
  if (!disk) return null;
  const { used, share } = disk_use(disk);
  const health = details?.disk_health;
  const section = Array.isArray(details?.sections) ? details.sections.find((s) => s?.id === 'storage') : undefined;
  const rows = (Array.isArray(section?.rows) ? section.rows : []).filter(
    (row) => typeof row?.key === 'string' && !SHOWN_ABOVE.has(row.key),
  );
  const status = health && health !== 'unknown' && (
    <span className={`st ${health === 'ok' ? 'ok' : 'warn'}`} style={{ fontSize: 13 }}>
      SMART · {translate(`disk.${health}`)}
    </span>
  );
  return (
    <CardPanel icon="disk" title={translate('item.disk')} right={status}>
      <div className="row gap8">
        <span style={{ fontSize: 24, fontWeight: 700 }}>{format_number(disk.total_gb ?? 0)} GB</span>
        <span className="chip">{String(disk.kind ?? 'unknown').toUpperCase()}</span>
      </div>
      {used !== undefined && (
        <>
          <BarMeter value={share} height={10} color={share > NEARLY_FULL_PCT ? 'var(--warn)' : 'var(--accent)'} />
          <div className="cap">
            {translate('disk.usage', { used: format_number(used), free: format_number(disk.avail_gb ?? 0) })}
          </div>
        </>
      )}
      {rows.map((row) => (
        <KeyValueRow key={row.key} k={translate(row.key)} v={detail_row_text(row)} />
      ))}
    </CardPanel>
  );
}
