import { useEffect, useRef, useState } from 'react';
import { format_date_time, format_number, translate } from '../frame/i18n/translate';
import { fan_speeds, gpu_sample, stress_cpu } from '../frame/native_calls';
import { PageHeader } from '../frame/nav/PageHeader';
import { tone_color } from '../frame/theme/tones';
import { use_each_live } from '../shared/live_store';
import { CircularGauge, LineChart } from '../frame/widgets';
import { start_gpu_load } from './gpu_load';
import {
  fan_unjudged_caption,
  fan_verdict,
  others_busy,
  others_share,
  sustain_pct,
  SUSTAIN_OK_PCT,
  THERMAL_TEST_SECS,
  top_fan_speed,
} from './thermal';

const TICK_MS = 2000;
const CHART_COLOR = 'var(--blue-600)';

interface Load {
  timer?: ReturnType<typeof setInterval>;
  stop_gpu?: () => void;
}

/** Stops what the page runs itself; the processor load of a started command runs to its end. */
function stop_load(load: Load): void {
  clearInterval(load.timer);
  load.stop_gpu?.();
  load.timer = undefined;
  load.stop_gpu = undefined;
}

/**
 * 45 s of heavy load, judged by how much speed the processor keeps and what the fans do, unless
 * other programs were busy meanwhile, as the root's live readings during the run tell.
 */
export function ThermalTestPage() {
  const [running, setRunning] = useState(false);
  const [elapsed, setElapsed] = useState(0);
  const [series, setSeries] = useState<number[] | null>(null);
  const [fanCount, setFanCount] = useState<number | null>(null);
  const [top, setTop] = useState<number | null>(null);
  const [busy, setBusy] = useState<boolean | null>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const load = useRef<Load>({});
  // The other programs' share in each live reading that came during the run; null between runs.
  const shares = useRef<number[] | null>(null);

  useEffect(() => () => stop_load(load.current), []);

  use_each_live((live) => shares.current?.push(others_share(live.top)));

  const start = async () => {
    setRunning(true);
    setSeries(null);
    setFanCount(null);
    setTop(null);
    setBusy(null);
    setElapsed(0);
    shares.current = [];
    load.current.stop_gpu = start_gpu_load(canvas.current);
    const started = Date.now();
    load.current.timer = setInterval(() => {
      setElapsed(Math.round((Date.now() - started) / 1000));
      fan_speeds().then(
        (readings) => {
          if (!readings) return;
          setFanCount(readings.fans.length);
          setTop((previous) => top_fan_speed(previous, readings));
        },
        () => {},
      );
      // A discrete graphics adapter's sample, where the platform gives one; a Mac answers null
      // and the page has nothing to show for it.
      gpu_sample().catch(() => null);
    }, TICK_MS);
    const answer = await stress_cpu(THERMAL_TEST_SECS).catch((): number[] => []);
    stop_load(load.current);
    setBusy(others_busy(shares.current ?? []));
    shares.current = null;
    setSeries(answer);
    setRunning(false);
  };

  const pct = sustain_pct(series);
  const verdict = fan_verdict(fanCount, top, series, busy);
  const stuck = verdict === 'stuck';
  const throttles = pct !== null && pct < SUSTAIN_OK_PCT;
  let gauge_text = '–';
  if (pct !== null) gauge_text = `${pct}%`;
  else if (running) gauge_text = `${elapsed}s`;
  let cpu_text = running ? 'th.measuring' : 'th.notRun';
  if (pct !== null) cpu_text = throttles ? 'th.cpuDrop' : 'th.cpuOk';
  // A drop while other programs were busy may be theirs: no verdict on the cooling, either way.
  const unjudged = pct !== null && busy === true;
  if (unjudged) cpu_text = 'th.busy';
  let gauge_color = throttles ? 'var(--warn)' : 'var(--accent)';
  if (unjudged) gauge_color = tone_color.na;
  let fan_figure = top === null ? '–' : translate('fan.rpm', { n: format_number(top) });
  if (verdict === 'none') fan_figure = translate('fan.noneBig');
  let fan_caption = 'th.measuring';
  if (verdict) fan_caption = `th.fan.${verdict}`;
  else if (!running && series) fan_caption = fan_unjudged_caption(pct, top);
  let button_text = series ? translate('th.again') : translate('th.start');
  if (running) button_text = translate('th.running', { s: THERMAL_TEST_SECS - elapsed });

  return (
    <>
      <PageHeader
        eyebrow={translate('th.eyebrow', { s: THERMAL_TEST_SECS, gpu: '' })}
        title={translate('nav.thermal')}
        right={
          <button type="button" className="btn primary lg" disabled={running} onClick={start}>
            {button_text}
          </button>
        }
      />
      <div className="card soft">{translate('th.noteMac')}</div>
      <div style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(260px, 1fr))', gap: 14 }}>
        <div className="card row gap16">
          <CircularGauge
            value={pct ?? (running ? (elapsed / THERMAL_TEST_SECS) * 100 : 0)}
            size={100}
            stroke={10}
            color={gauge_color}
          >
            <span style={{ fontWeight: 700, fontSize: 24 }}>{gauge_text}</span>
          </CircularGauge>
          <div className="stack gap4 grow">
            <div style={{ fontWeight: 600 }}>{translate('th.cpuSustain')}</div>
            <div className="bold">{translate(cpu_text)}</div>
            <div className="cap">{translate('th.cpuSub')}</div>
          </div>
        </div>
        {(running || fanCount !== null) && (
          <div className={stuck ? 'card warn stack gap4' : 'card stack gap4'}>
            <div style={{ fontWeight: 600 }}>{translate('fan.title')}</div>
            <div style={{ fontWeight: 700, fontSize: 22, color: stuck ? 'var(--err)' : undefined }}>{fan_figure}</div>
            <div className="cap">{translate(fan_caption)}</div>
          </div>
        )}
      </div>
      {series && series.length > 0 && (
        <div className="card stack gap8">
          <div style={{ fontWeight: 600 }}>{translate('th.cpuChart')}</div>
          <LineChart series={[{ values: series, color: CHART_COLOR }]} height={130} />
        </div>
      )}
      <canvas
        ref={canvas}
        width={640}
        height={360}
        style={{ display: running ? 'block' : 'none', width: '100%', maxWidth: 640, borderRadius: 16 }}
      />
      <div className="cap">
        {translate('th.safety', { s: THERMAL_TEST_SECS })}
        {/* The time of the test on one line, its "AM" with it. */}
        {series && (
          <>
            {' · '}
            <span className="nowrap">{translate('perf.measuredAt', { d: format_date_time(Date.now()) })}</span>
          </>
        )}
      </div>
    </>
  );
}
