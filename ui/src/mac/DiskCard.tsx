import { detail_row_text, format_number, translate } from '../frame/i18n/translate';
import type { DeviceInfo, HardwareDetails } from '../frame/records';
import type { Tone } from '../frame/theme/tones';
import { BarMeter, CardPanel, KeyValueRow } from '../frame/widgets';
import { disk_space, used_percent } from '../shared/disk_space';
import { known_kind, system_disk } from './overview_tiles';

/** The rows the card shows above its list: size, kind and health. */
const SHOWN_ABOVE = new Set(['d.diskSize', 'd.diskType', 'd.smart']);

/** A failing disk is an error, as the overview's advice to back up now says; a warning is a warning. */
const health_tone = (health: string): Tone => (health === 'ok' ? 'ok' : health === 'fail' ? 'err' : 'warn');

export interface DiskCardProps {
  device: DeviceInfo | null;
  details: HardwareDetails | null;
}

/** The usage line, with what the system holds back once it comes to a whole GB. */
function usage_text(used: number, free: number, held: number): string {
  const figures = { used: format_number(used), free: format_number(free) };
  return held >= 0.5
    ? translate('disk.usageHeld', { ...figures, held: format_number(held) })
    : translate('disk.usage', figures);
}

/** The system disk: its size, kind, use and health, and the sheet's other storage rows. */
export function DiskCard({ device, details }: DiskCardProps) {
  const disk = system_disk(device);
  if (!disk) return null;
  // Without the free space there is no use to draw, rather than a bar of nothing.
  const space = disk.avail_gb === null ? undefined : disk_space(disk.total_gb, disk.avail_gb, disk.fs_free_gb);
  const share = (space && used_percent(space)) ?? 0;
  const kind = known_kind(disk);
  const health = details?.disk_health;
  const rows = (details?.sections ?? [])
    .filter((s) => s.id === 'storage')
    .flatMap((s) => s.rows.filter((r) => !SHOWN_ABOVE.has(r.key)));
  return (
    <CardPanel
      icon="disk"
      title={translate('item.disk')}
      right={
        health &&
        health !== 'unknown' && (
          <span className={`st ${health_tone(health)}`} style={{ fontSize: 13 }}>
            {`SMART · ${translate(`disk.${health}`)}`}
          </span>
        )
      }
    >
      <div className="row gap8">
        <b style={{ fontSize: 24 }}>{`${format_number(disk.total_gb)} GB`}</b>
        {kind && <span className="chip">{kind}</span>}
      </div>
      {space && (
        <>
          <BarMeter value={share} height={10} color={share > 90 ? 'var(--warn)' : 'var(--accent)'} />
          <div className="cap">{usage_text(space.used, space.free, space.held)}</div>
        </>
      )}
      {rows.map((row, i) => (
        <KeyValueRow key={i} k={translate(row.key)} v={detail_row_text(row)} />
      ))}
    </CardPanel>
  );
}
