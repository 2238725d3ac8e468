// The first page: a verdict on the current readings, the way into the device check, and a tile
// for each part of the machine.

import { memo } from 'react';
import { translate } from '../frame/i18n/translate';
import { use_live } from '../shared/live_store';
import { PageHeader } from '../frame/nav/PageHeader';
import type { ViewContext } from '../shared/view_context';
import { NEUTRAL_TILE, tone_color } from '../frame/theme/tones';
import { ActionLink, BarMeter, GluedText, Icon, LineChart, type IconName } from '../frame/widgets';
import { as_saved_net_speed } from '../perf/net_speed_store';
import { NetworkTile } from '../perf/NetworkTile';
import { FansTile } from './FansTile';
import {
  battery_tile,
  graphics_tile,
  headline,
  last_report_text,
  memory_tile,
  overview_eyebrow,
  processor_tile,
  storage_tile,
} from './overview_tiles';
import { OverviewTile, type TileTone } from '../frame/widgets/OverviewTile';
import { TopAppsTile } from './TopAppsTile';

type OverviewProps = Pick<
  ViewContext,
  'device' | 'deep' | 'details' | 'checks' | 'win' | 'failed' | 'last' | 'nav' | 'open'
>;

type HeadlineProps = Pick<OverviewProps, 'device' | 'details' | 'checks' | 'win' | 'failed' | 'last' | 'nav' | 'open'>;

/** The icon square of each verdict: a reading that could not be made is neither tick nor warning. */
const HEADLINE_ICONS: Readonly<Record<TileTone, { icon: IconName; color: string }>> = {
  ok: { icon: 'check', color: tone_color.ok },
  warn: { icon: 'warn', color: tone_color.warn },
  err: { icon: 'warn', color: tone_color.err },
  na: { icon: 'na', color: NEUTRAL_TILE },
};

/** Scored and drawn again only when its records change. */
const HeadlineCard = memo(function HeadlineCard(props: HeadlineProps) {
  const { device, last, nav, open } = props;
  const { tone, text, lines, muted } = headline(props);
  const look = HEADLINE_ICONS[tone];
  const warning = tone === 'warn' || tone === 'err';
  return (
    <section className={`card row gap16${warning ? ' warn' : ''}`} style={{ flexWrap: 'wrap', padding: 20 }}>
      <span className="ico-sq" style={{ width: 56, height: 56, borderRadius: 16, background: look.color }}>
        <Icon name={look.icon} size={30} />
      </span>
      <div className="grow stack gap4" style={{ minWidth: 240 }}>
        <div style={{ fontSize: 26, fontWeight: 700 }} data-testid="ov-headline">
          {text}
        </div>
        {lines.map((line) => (
          <div key={line} className={muted ? 'cap' : undefined}>
            {line}
          </div>
        ))}
      </div>
      <div className="stack gap8" style={{ alignItems: 'flex-start' }}>
        <button type="button" className="btn primary" disabled={!device} onClick={() => nav('deep')}>
          <Icon name="check" size={18} />
          {translate('nav.deep')}
        </button>
        {last ? (
          <ActionLink onClick={() => open(last)}>{last_report_text(last)}</ActionLink>
        ) : (
          <span className="cap">{translate('ov3.never')}</span>
        )}
      </div>
    </section>
  );
});

/** The tiles of readings made once, drawn again only when those readings change. */
const ReadingTiles = memo(function ReadingTiles({
  device,
  deep,
  details,
  failed,
}: Pick<OverviewProps, 'device' | 'deep' | 'details' | 'failed'>) {
  const battery = battery_tile(device, deep);
  const storage = storage_tile(device, details, failed.has('details'));
  const graphics = graphics_tile(details);
  return (
    <>
      <OverviewTile icon="battery" color="var(--green-500)" label={translate('item.battery')} {...battery}>
        {battery.meter !== undefined && battery.tone && (
          <BarMeter value={battery.meter} color={tone_color[battery.tone]} />
        )}
      </OverviewTile>
      <OverviewTile icon="disk" color="var(--teal-600)" label={translate('ov3.disk')} {...storage}>
        {storage.meter !== undefined && <BarMeter value={storage.meter} color={tone_color[storage.tone ?? 'na']} />}
      </OverviewTile>
      <OverviewTile icon="gpu" color="var(--green-600)" label={translate('ov3.gpu')} big={graphics.big} sub={graphics.sub}>
        {graphics.displays.map((line, i) => (
          <div key={i} className="cap row gap4">
            <Icon name="display" size={13} />
            <span>
              <GluedText text={line} />
            </span>
          </div>
        ))}
      </OverviewTile>
    </>
  );
});

/** The widest share the processor's and the memory's tiles show: "100%". */
const SHARE_WIDTH = 5;

/** The processor's and the memory's tiles: drawn again with each live sample, apart from the page. */
function LoadTiles({ device }: Pick<OverviewProps, 'device'>) {
  const { live, hist } = use_live();
  return (
    <>
      <OverviewTile
        icon="cpu"
        color="var(--blue-600)"
        label={translate('ov3.cpu')}
        rightWidth={SHARE_WIDTH}
        {...processor_tile(device, live)}
      >
        <LineChart series={[{ values: hist.map((s) => s.cpu), color: 'var(--blue-600)' }]} max={100} height={48} />
      </OverviewTile>
      <OverviewTile
        icon="memory"
        color="var(--fuchsia-600)"
        label={translate('ov3.ram')}
        rightWidth={SHARE_WIDTH}
        {...memory_tile(device, live)}
      >
        <LineChart series={[{ values: hist.map((s) => s.mem), color: 'var(--fuchsia-600)' }]} max={100} height={48} />
      </OverviewTile>
    </>
  );
}

export function OverviewPage(props: OverviewProps) {
  const { device, deep, details, failed, last } = props;
  const last_net = last?.net ? as_saved_net_speed({ net: last.net, at: last.createdAt }) : null;
  return (
    <div className="stack gap16">
      <PageHeader eyebrow={overview_eyebrow(device, deep)} title={translate('ov3.title')} />
      <HeadlineCard
        device={device}
        details={details}
        checks={props.checks}
        win={props.win}
        failed={failed}
        last={last}
        nav={props.nav}
        open={props.open}
      />
      <div className="tiles">
        <LoadTiles device={device} />
        <ReadingTiles device={device} deep={deep} details={details} failed={failed} />
        <NetworkTile deep={deep} lastNet={last_net} />
        <FansTile />
      </div>
      <TopAppsTile />
    </div>
  );
}
