import type { ReactNode } from 'react';
import { GluedText } from './GluedText';

export interface KeyValueRowProps {
  k: ReactNode;
  v: ReactNode;
  strong?: boolean;
}

export function KeyValueRow({ k, v, strong }: KeyValueRowProps) {
  return (
    <div className="row gap12" style={{ fontSize: 13, alignItems: 'flex-start' }}>
      {/* Wider where a figure or a date in it cannot be broken. */}
      <span className="muted" style={{ width: 118, minWidth: 'min-content', flexShrink: 0 }}>
        {typeof k === 'string' ? <GluedText text={k} /> : k}
      </span>
      <span className="grow" style={{ fontWeight: strong ? 700 : 600, overflowWrap: 'anywhere' }}>
        {typeof v === 'string' ? <GluedText text={v} /> : v}
      </span>
    </div>
  );
}
