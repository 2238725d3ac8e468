import type { ReactNode } from 'react';
import { Code128Barcode } from './Code128Barcode';
import { CopyButton } from './CopyButton';
import { CutText } from './CutText';

/** The label column, wide enough for the longest label ("Right controller"). */
const LABEL_WIDTH = 128;
/** Below the label column: its width and the row's 12 px gap. */
export const LABEL_INDENT = LABEL_WIDTH + 12;

/** The face that identifiers are shown in, so look-alike characters stay apart. */
export const MONO_FONT = 'ui-monospace, Menlo, monospace';

const LABEL_STYLE = { width: LABEL_WIDTH, flexShrink: 0 } as const;
const VALUE_STYLE = {
  fontFamily: MONO_FONT,
  fontWeight: 700,
  letterSpacing: '0.04em',
  wordBreak: 'break-all',
  userSelect: 'all',
  minWidth: 0,
} as const;

export interface IdentifierRowProps {
  label: string;
  /** Nothing to copy or scan when empty. */
  value: string;
  /** The value's type size in pixels. */
  size: number;
  /** Whether the value is also shown as a barcode, under what is said of it. */
  barcode: boolean;
  /** What is said of the value, between it and its barcode. */
  children?: ReactNode;
}

/** An identifier in large type beside its label, with a copy button and, where asked, a barcode. */
export function IdentifierRow({ label, value, size, barcode, children }: IdentifierRowProps) {
  return (
    <div className="stack gap8">
      <div className="row gap12">
        <CutText className="muted" text={label} style={LABEL_STYLE} />
        <span className="grow" style={{ ...VALUE_STYLE, fontSize: size }}>
          {value}
        </span>
        {value !== '' && <CopyButton text={value} />}
      </div>
      {children}
      {barcode && value !== '' && <Code128Barcode value={value} indent={LABEL_INDENT} />}
    </div>
  );
}
