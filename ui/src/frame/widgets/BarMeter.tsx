import { use_shown_value } from './shown_value';

export interface BarMeterProps {
  value: number;
  color?: string;
  height?: number;
}

export function BarMeter({ value, color = 'var(--accent)', height = 8 }: BarMeterProps) {
  const shown = use_shown_value(value);
  return (
    <div style={{ height, borderRadius: height, background: 'var(--line)', overflow: 'hidden' }}>
      <div
        style={{
          height,
          borderRadius: height,
          background: color,
          width: `${shown}%`,
          transition: 'width 1s cubic-bezier(.2,.8,.2,1)',
        }}
      />
    </div>
  );
}
