import { memo, useRef } from 'react';
import { translate } from '../frame/i18n/translate';
import { use_live, type LiveState } from '../shared/live_store';
import { Icon, LevelBar } from '../frame/widgets';
import { top_apps } from './overview_tiles';
import { TileStatus } from '../frame/widgets/OverviewTile';
import { redrawn_while_shown, use_in_view } from '../frame/use_in_view';

// Flex rather than grid columns: a grid lays out and repaints a whole row when one figure in it
// changes.
const ROW = { display: 'flex', gap: 12, alignItems: 'center' } as const;
const NAME = { flex: '1 1 0', minWidth: 0 } as const;
const FIGURE = { flex: '0 0 28%', minWidth: 0 } as const;

function BarWithFigure({ value, text, color }: { value: number; text: string; color?: string }) {
  return (
    <div className="row gap8" style={FIGURE}>
      <div className="grow">
        <LevelBar value={value} color={color} height={6} />
      </div>
      <span className="tnum" style={{ minWidth: 52, textAlign: 'right', fontSize: 13 }}>{text}</span>
    </div>
  );
}

type TileBody = Pick<LiveState, 'live'> & { in_view: boolean };

/** The tile's rows, drawn again with a new sample only while the tile shows. */
const TopAppsBody = memo(
  function TopAppsBody({ live }: TileBody) {
    const { rows, count, tone, status } = top_apps(live);
    return (
      <>
        <div className="row gap8">
          <span className="ico-sq" style={{ width: 28, height: 28, borderRadius: 8, background: 'var(--violet-600)' }}>
            <Icon name="apps" size={16} />
          </span>
          <h2 className="grow" style={{ fontSize: 18, fontWeight: 700, margin: 0 }}>
            {translate('ov3.apps')}
          </h2>
          {count && <span className="cap">{count}</span>}
        </div>
        <TileStatus tone={tone} status={status} />
        {rows.length === 0 ? (
          <div className="cap">{translate(live ? 'ov3.appsNone' : 'app.loading')}</div>
        ) : (
          <div className="stack gap8">
            <div className="cap" style={ROW}>
              <span style={NAME}>{translate('ov3.appsName')}</span>
              <span style={FIGURE}>{translate('ov3.cpu')}</span>
              <span style={FIGURE}>{translate('ov3.ram')}</span>
            </div>
            {/* Keyed by place: when processes change places, the rows' texts and bars change where
                they stand, and no row is taken out and put back. */}
            {rows.map((row, place) => (
              <div key={place} style={ROW}>
                <b style={{ ...NAME, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>{row.name}</b>
                <BarWithFigure value={row.cpu_bar} text={row.cpu_text} />
                <BarWithFigure value={row.mem_bar} text={row.mem_text} color="var(--fuchsia-600)" />
              </div>
            ))}
          </div>
        )}
      </>
    );
  },
  redrawn_while_shown<TileBody>('live'),
);

/**
 * The processes that use the machine most, as the live sample lists them. Its bars change with
 * every sample, so they stand at their values instead of sweeping to them.
 */
export function TopAppsTile() {
  const { live } = use_live();
  const card = useRef<HTMLElement>(null);
  const in_view = use_in_view(card);
  return (
    <section ref={card} className="card stack gap12">
      <TopAppsBody live={live} in_view={in_view} />
    </section>
  );
}
