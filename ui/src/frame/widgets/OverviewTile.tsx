import { memo, type ReactNode } from 'react';
import { GluedText } from './GluedText';
import { Icon } from './Icon';
import type { IconName } from './icon_paths';

/** `na`: a reading that could not be made, neither good nor bad news. */
export type TileTone = 'ok' | 'warn' | 'err' | 'na';

export interface OverviewTileProps {
  icon: IconName;
  /** The colour of the icon's square. */
  color: string;
  label: string;
  big: string;
  right?: string;
  /**
   * The widest `right` gets, in figures, for a figure that changes with every live sample: it
   * then stands in a box that wide, so that a new figure lays out and paints only the box.
   */
  rightWidth?: number;
  tone?: TileTone;
  status?: string;
  sub?: string;
  children?: ReactNode;
}

const STATUS_ICONS: Readonly<Record<TileTone, IconName>> = { ok: 'check', warn: 'warn', err: 'warn', na: 'na' };

/**
 * A tile's verdict line: a tick when it is good, a warning sign when it is not, the neutral sign
 * when it could not be read; none without both a tone and a text.
 */
export const TileStatus = memo(function TileStatus({ tone, status }: { tone?: TileTone; status?: string }) {
  if (!tone || !status) return null;
  return (
    <div className={`st ${tone}`} style={{ fontSize: 14 }}>
      <Icon name={STATUS_ICONS[tone]} size={14} />
      {status}
    </div>
  );
});

// The parts of a tile, each drawn again only when its own text changes: a live sample then
// redraws the figures it changed, not the tile's icons and other lines.

const TileLabel = memo(function TileLabel({ icon, color, label }: Pick<OverviewTileProps, 'icon' | 'color' | 'label'>) {
  return (
    <>
      <span className="ico-sq" style={{ width: 28, height: 28, borderRadius: 8, background: color }}>
        <Icon name={icon} size={16} />
      </span>
      <span className="grow" style={{ fontSize: 13, fontWeight: 600 }}>
        {label}
      </span>
    </>
  );
});

const TileFigure = memo(function TileFigure({ text, width }: { text: string; width?: number }) {
  return (
    <b
      className={width === undefined ? 'tnum' : 'tnum figure-box'}
      style={{ fontSize: 14, width: width === undefined ? undefined : `${width}ch` }}
    >
      {text}
    </b>
  );
});

const TileBig = memo(function TileBig({ text }: { text: string }) {
  return (
    <div style={{ fontSize: 22, fontWeight: 700, overflowWrap: 'anywhere' }}>
      <GluedText text={text} />
    </div>
  );
});

const TileCaption = memo(function TileCaption({ text }: { text: string }) {
  return (
    <div className="cap">
      <GluedText text={text} />
    </div>
  );
});

/** One tile of the overview grid: a header, a big value, a status line, a caption and a chart or bar. */
export function OverviewTile(props: OverviewTileProps) {
  const { icon, color, label, big, right, rightWidth, tone, status, sub, children } = props;
  return (
    <section className="card tilecard">
      <div className="row gap8">
        <TileLabel icon={icon} color={color} label={label} />
        {right !== undefined && <TileFigure text={right} width={rightWidth} />}
      </div>
      <TileBig text={big} />
      <TileStatus tone={tone} status={status} />
      {sub && <TileCaption text={sub} />}
      {children}
    </section>
  );
}
