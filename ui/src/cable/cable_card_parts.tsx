// What the iOS and Android device cards share: the health gauge, the report button, the warning
// card of a device that cannot be read, and the readings below the identifiers.

import type { ReactNode } from 'react';
import { GOOD_BATTERY_PCT } from '../frame/battery_grade';
import { format_number, translate } from '../frame/i18n/translate';
import { CircularGauge, Icon } from '../frame/widgets';
import { CableDetailRow } from './CableDetailRow';

/** The colour of a battery health: neutral when unknown, the accent when good, else the warning colour. */
export const health_color = (health: number | null): string =>
  health === null ? 'var(--line)' : health >= GOOD_BATTERY_PCT ? 'var(--accent)' : 'var(--warn)';

/** The text colour of the health line: muted when unknown, as the gauge is. */
const line_color = (health: number | null): string =>
  health === null ? 'var(--muted)' : health >= GOOD_BATTERY_PCT ? 'var(--accent)' : 'var(--warn)';

export interface DeviceHeadProps {
  /** The battery health in percent, or null when the device does not give it. */
  health: number | null;
  /** What the gauge is filled to. */
  gauge: number;
  /** The health as its centre shows it. */
  centre: string;
  model: string;
  caption: string;
  healthLine: string;
  /** Too little was read to make a report: the button is disabled and says why. */
  tooLittle: boolean;
  onReport: () => void;
}

/** Device texts are one word as often as not (a serial, a model code): they wrap anywhere. */
const WRAP = { overflowWrap: 'anywhere' } as const;

/** The top of a readable device's card: gauge, names, health line and the report button. */
export function DeviceHead({ health, gauge, centre, model, caption, healthLine, tooLittle, onReport }: DeviceHeadProps) {
  return (
    <section className="card row gap16" style={{ alignItems: 'center', flexWrap: 'wrap' }}>
      <CircularGauge value={gauge} size={110} stroke={11} color={health_color(health)}>
        <b style={{ fontSize: 28 }}>{centre}</b>
        <span className="cap">%</span>
      </CircularGauge>
      <div className="grow stack gap4" style={{ minWidth: 220 }}>
        <b style={{ fontSize: 20, ...WRAP }}>{model}</b>
        {caption && (
          <span className="cap" style={WRAP}>
            {caption}
          </span>
        )}
        <b style={{ color: line_color(health) }}>{healthLine}</b>
        {tooLittle && <span className="muted">{translate('ic.tooLittle')}</span>}
      </div>
      <button type="button" className="btn primary" onClick={onReport} disabled={tooLittle}>
        <Icon name="report" size={16} />
        {translate('ic.report')}
      </button>
    </section>
  );
}

/** The card of a device that is plugged in but cannot be read, with what to do about it. */
export function UnreadDeviceCard({ title, text }: { title: string; text: string }) {
  return (
    <section className="card warn stack gap4">
      <b style={WRAP}>{title}</b>
      <span>{text}</span>
    </section>
  );
}

/** The parts of a caption that are known, joined with " · ". */
export const joined = (parts: readonly string[]): string => parts.filter((p) => p !== '').join(' · ');

/** "Serial" and the masked serial, or nothing without one. */
export const serial_part = (masked: string | null): string => (masked ? `Serial ${masked}` : '');

/** A capacity in mAh. */
export const mah = (value: number): string => `${format_number(value)} mAh`;

/** The charge level, and whether it is charging. */
export const charge_text = (level: number, charging: boolean): string =>
  joined([`${format_number(level)}%`, charging ? translate('m.charging') : '']);

/** The free and total internal storage; the size alone when the free space was not read. */
export const storage_text = (total_gb: number, free_gb: number | null): string =>
  free_gb === null
    ? `${format_number(total_gb)} GB`
    : translate('m.storageSub', { free: format_number(free_gb, 1), total: format_number(total_gb) });

/** A label and a value, for a reading that may be missing. */
export type Reading = [label: string, value: string | null];

/** The readings that are known, as rows; nothing when none is. */
export function ReadingRows({ rows }: { rows: readonly Reading[] }): ReactNode {
  const known = rows.filter((row): row is [string, string] => row[1] !== null);
  if (known.length === 0) return null;
  return (
    <section className="card stack gap8">
      {known.map(([k, v]) => (
        <CableDetailRow key={k} k={k} v={v} />
      ))}
    </section>
  );
}
