/** The thin step bar at the top of a running check; `value` from 0 to 1. */
export function FlowProgressBar({ value }: { value: number }) {
  const pct = Math.round(value * 100);
  return (
    <div
      role="progressbar"
      aria-valuenow={pct}
      aria-valuemin={0}
      aria-valuemax={100}
      style={{ height: 6, borderRadius: 3, background: 'var(--line)', overflow: 'hidden' }}
    >
      <div className="step-fill" style={{ height: 6, borderRadius: 3, width: `${pct}%`, background: 'var(--accent-fill)' }} />
    </div>
  );
}
