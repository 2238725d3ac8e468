import { clamp_percent, use_shown_value } from './shown_value';

export interface BarMeterProps {
  value: number;
  color?: string;
  height?: number;
}

function BarTrack({ percent, color = 'var(--accent)', height = 8, sweep }: { percent: number; sweep: boolean } & Omit<BarMeterProps, 'value'>) {
  return (
    // Contained, so that a change of the fill lays out and paints only the track, not the page.
    <div style={{ height, borderRadius: height, background: 'var(--line)', overflow: 'hidden', contain: 'strict' }}>
      <div
        className={sweep ? 'meter-sweep' : undefined}
        style={{ height, borderRadius: height, background: color, width: `${percent}%` }}
      />
    </div>
  );
}

/** A meter that sweeps from empty to its value when it appears, and from the old value to a new one. */
export function BarMeter({ value, ...look }: BarMeterProps) {
  return <BarTrack percent={use_shown_value(value)} sweep {...look} />;
}

/**
 * A bar that stands at its value without a sweep, for figures that change every few seconds: a
 * sweep at every change would keep the page drawing all the time.
 */
export function LevelBar({ value, ...look }: BarMeterProps) {
  return <BarTrack percent={clamp_percent(value)} sweep={false} {...look} />;
}
