import { memo, useRef, useState } from 'react';
import { format_number, translate } from '../frame/i18n/translate';
import { redrawn_while_shown, use_in_view } from '../frame/use_in_view';
import { use_live } from '../shared/live_store';
import type { LiveSample } from '../shared/live_samples';
import type { ViewContext } from '../shared/view_context';
import { iso_seconds, LineChart, relative_age } from '../frame/widgets';
import { OverviewTile } from '../frame/widgets/OverviewTile';
import { run_net_speed_test } from './net_speed';
import { save_net_speed, type SavedNetSpeed } from './net_speed_store';
import { first_measurement, net_tone, wifi_text } from './network_tile';

export interface NetworkTileProps extends Pick<ViewContext, 'deep'> {
  /** The newest report's measurement with that report's creation time, or null. */
  lastNet: SavedNetSpeed | null;
}

const rate = (mbps: number | undefined) => (mbps === undefined ? '–' : format_number(mbps, 1));

interface RatesChartProps {
  hist: readonly LiveSample[];
  in_view: boolean;
}

/** The rates' history, drawn again with a new sample only while it shows. */
const RatesChart = memo(
  function RatesChart({ hist }: RatesChartProps) {
    return (
      <LineChart
        height={40}
        series={[
          { values: hist.map((s) => s.down), color: 'var(--green-600)' },
          { values: hist.map((s) => s.up), color: 'var(--sky-500)' },
        ]}
      />
    );
  },
  redrawn_while_shown<RatesChartProps>('hist'),
);

/** The live network rates, the newest line speed measurement and a button that measures again. */
export function NetworkTile({ deep, lastNet }: NetworkTileProps) {
  const { live, hist } = use_live();
  const chart = useRef<HTMLDivElement>(null);
  const in_view = use_in_view(chart);
  const [shown, setShown] = useState(() => first_measurement(lastNet));
  const [running, setRunning] = useState(false);
  const [failed, setFailed] = useState(false);
  const [unsaved, setUnsaved] = useState(false);

  const run = async () => {
    setRunning(true);
    setFailed(false);
    setUnsaved(false);
    const result = await run_net_speed_test();
    if (result) {
      const { saved, stored } = save_net_speed(result);
      setShown(saved);
      setUnsaved(!stored);
    } else setFailed(true);
    setRunning(false);
  };

  const tone = shown ? net_tone(shown.net.down_mbps) : undefined;
  const caption = [
    shown
      ? translate('ov2.netMeasured', {
          p: format_number(shown.net.ping_ms),
          ago: relative_age(iso_seconds(shown.at)),
        })
      : translate('ov2.netNever'),
    wifi_text(deep?.wifi),
  ];
  return (
    <OverviewTile
      icon="wifi"
      color="var(--cyan-600)"
      label={translate('ov2.net')}
      right={`↓ ${rate(live?.net_down_mbps)} · ↑ ${rate(live?.net_up_mbps)} Mbps`}
      big={shown ? `${format_number(shown.net.down_mbps)} Mbps` : '—'}
      tone={tone}
      status={tone && translate(`ov3.net.${tone}`)}
      sub={caption.filter(Boolean).join(' · ')}
    >
      <div ref={chart}>
        <RatesChart hist={hist} in_view={in_view} />
      </div>
      <div className="row gap8 wrap">
        <button type="button" className="btn" style={{ minHeight: 30, fontSize: 13 }} disabled={running} onClick={run}>
          {running && <span className="scan-dot" />}
          {translate(running ? 'ov2.netRunning' : shown ? 'ov2.netRerun' : 'ov2.netRun')}
        </button>
        {(failed || unsaved) && (
          <span className="cap" style={{ color: 'var(--err)' }}>
            {translate(failed ? 'ov2.netErr' : 'ov2.netNotSaved')}
          </span>
        )}
      </div>
    </OverviewTile>
  );
}
