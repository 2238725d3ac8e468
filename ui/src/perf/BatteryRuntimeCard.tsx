import { useEffect, useReducer, useRef, useState } from 'react';
import { format_date_time, format_number, translate } from '../frame/i18n/translate';
import * as native from '../frame/native_calls';
import type { BatterySample } from '../frame/records';
import { use_poll } from '../shared/use_poll';
import { use_in_view } from '../frame/use_in_view';
import { BarMeter, CardPanel, GluedText, KeyValueRow } from '../frame/widgets';
import {
  battery_runtime_estimate,
  format_runtime_hours,
  load_battery_runs,
  type BatteryMode,
  type BatteryRun,
} from './battery_runs';
import { KEEP_MIN_MS, start_battery_test, TEST_MS, type BatteryTestRun } from './battery_test_run';

/** How often the battery is read while no run is in progress and the card shows. */
const IDLE_SAMPLE_MS = 3000;
const MODES: readonly BatteryMode[] = ['light', 'heavy'];

/** Minutes and two-digit seconds. */
function clock(ms: number): string {
  const secs = Math.floor(ms / 1000);
  return `${Math.floor(secs / 60)}:${String(secs % 60).padStart(2, '0')}`;
}

const watts_text = (watts: number) => `${format_number(watts, 1)} W`;

function RunProgress({ run }: { run: BatteryTestRun }) {
  const elapsed = Date.now() - run.start;
  const estimate = battery_runtime_estimate(run.samples, elapsed);
  return (
    <>
      <KeyValueRow k={translate('bt.elapsed')} v={`${clock(elapsed)} / ${clock(TEST_MS)}`} strong />
      <BarMeter value={(elapsed / TEST_MS) * 100} />
      {estimate.watts !== null && <KeyValueRow k={translate('bt.power')} v={watts_text(estimate.watts)} />}
      <KeyValueRow
        k={translate('bt.estNow')}
        v={estimate.hours === null ? translate('bt.wait') : format_runtime_hours(estimate.hours)}
      />
      <div className="cap">{translate('bt.keep')}</div>
      <div>
        <button type="button" className="btn" onClick={() => run.stop()}>
          {translate(elapsed < KEEP_MIN_MS ? 'bt.cancel' : 'bt.stop')}
        </button>
      </div>
    </>
  );
}

/** The kept runs, newest first; `unsaved` says that the newest could not be kept. */
function KeptRuns({ runs, unsaved }: { runs: readonly BatteryRun[]; unsaved: boolean }) {
  const [newest, ...older] = runs;
  if (!newest) return null;
  const mode_text = (run: BatteryRun) => translate(`bt.mode.${run.mode}`);
  const caption = [
    mode_text(newest),
    newest.watts === null ? '' : watts_text(newest.watts),
    newest.mins === null ? '' : translate('bt.mins', { m: newest.mins }),
  ];
  return (
    <div className="stack gap4" style={{ borderTop: '1px solid var(--line)', paddingTop: 10 }}>
      <div className="cap">
        <GluedText text={translate('bt.result', { d: format_date_time(newest.at) })} />
      </div>
      <b style={{ fontSize: 22 }}>
        <GluedText text={translate('bt.full', { h: format_runtime_hours(newest.hours) })} />
      </b>
      <div className="cap">
        <GluedText text={caption.filter(Boolean).join(' · ')} />
      </div>
      {unsaved && <div className="cap warn-ink">{translate('bt.notSaved')}</div>}
      {older.slice(0, 3).map((run, i) => (
        <KeyValueRow
          key={i}
          k={`${format_date_time(run.at)} · ${mode_text(run)}`}
          v={format_runtime_hours(run.hours)}
        />
      ))}
    </div>
  );
}

/** How long a full charge lasts, from up to 10 minutes on battery power under light or heavy use. */
export function BatteryRuntimeCard() {
  const [sample, setSample] = useState<BatterySample | null>(null);
  const [mode, setMode] = useState<BatteryMode>('light');
  const [run, setRun] = useState<BatteryTestRun | null>(null);
  const [runs, setRuns] = useState(load_battery_runs);
  const [unsaved, setUnsaved] = useState(false);
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const running = useRef<BatteryTestRun | null>(null);
  const showing = useRef(true);
  const card = useRef<HTMLElement>(null);
  // Scrolled out of sight, the card stops reading the battery until it shows again, and then
  // reads it at once; a run keeps its own sampling wherever the card is.
  const in_view = use_in_view(card);

  use_poll(
    native.battery_sample,
    IDLE_SAMPLE_MS,
    setSample,
    run === null && in_view,
  );

  // Leaving the card ends its run at once; the run is kept as a stopped one would be.
  useEffect(() => {
    showing.current = true;
    return () => {
      showing.current = false;
      running.current?.leave();
    };
  }, []);

  const begin = () => {
    const started = start_battery_test(mode, {
      sampled: () => showing.current && redraw(),
      ended: (lost) => {
        running.current = null;
        if (!showing.current) return;
        setRun(null);
        setRuns(lost ? [lost, ...load_battery_runs()] : load_battery_runs());
        setUnsaved(lost !== null);
      },
    });
    running.current = started;
    setRun(started);
  };

  return (
    <CardPanel icon="battery" title={translate('bt.title')} color="var(--green-600)" ref={card}>
      {run ? (
        <RunProgress run={run} />
      ) : (
        <>
          <div className="cap">{translate('bt.sub', { m: TEST_MS / 60_000 })}</div>
          <div className="tabs-pill">
            {MODES.map((m) => (
              <button
                key={m}
                type="button"
                className={m === mode ? 'on' : undefined}
                aria-pressed={m === mode}
                onClick={() => setMode(m)}
              >
                {translate(`bt.mode.${m}`)}
              </button>
            ))}
          </div>
          {sample?.plugged && <div className="cap warn-ink">{translate('bt.unplug')}</div>}
          <div>
            <button type="button" className="btn primary" disabled={!sample || sample.plugged} onClick={begin}>
              {translate('bt.start')}
            </button>
          </div>
          <KeptRuns runs={runs} unsaved={unsaved} />
        </>
      )}
    </CardPanel>
  );
}
