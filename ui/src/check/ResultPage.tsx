import { useEffect, useMemo, useRef, useState } from 'react';
import { format_date_time, format_number, translate, translate_count } from '../frame/i18n/translate';
import * as native from '../frame/native_calls';
import type { SoftwareUpdates } from '../frame/records';
import { CircularGauge, GluedText, Icon } from '../frame/widgets';
import { joined } from '../shared/connectivity_text';
import { shown_model } from '../shared/host_system';
import { SoftwareUpdatesCard } from '../mac/SoftwareUpdatesCard';
import { readable_report } from './readable_report';
import { is_phone_report, type Report } from '../shared/report';
import { save_later_fields, stored_report, type SaveOutcome } from '../shared/report_store';
import { SendToBuyerCard } from './remote/SendToBuyerCard';
import { ConnectivityBlock, InsightsBlock, PerformanceBlock } from './result_blocks';
import { build_result_rows, sell_row } from './result_rows';
import { ResultRowList } from './ResultRowList';
import { computer_unread, grade_look, headline_text, score_note_text } from '../shared/score';
import { ShareCard } from './share/ShareCard';

export interface ResultPageProps {
  /** The report as the page was opened with it; its stored record, when there is one, is shown. */
  report: Report;
  /** How many older reports were dropped to make room when the check stored this report. */
  dropped?: number;
  onRecheck: () => void;
  onHome: () => void;
  onAi: () => void;
  /** Whether this computer has AirDrop to hand the report's link on with. */
  airdrop?: boolean;
}

/** The gauge of the score; a score that rests on unread readings says so under its grade. */
function Grade({ r }: { r: Report }) {
  const { color } = grade_look(r);
  const gauge = (
    <CircularGauge value={r.score} size={96} stroke={9} color={color}>
      <span style={{ fontSize: 38, fontWeight: 800, color }}>{r.grade}</span>
      <span style={{ fontSize: 12, fontWeight: 700, color }}>{`${r.score}/100`}</span>
    </CircularGauge>
  );
  if (computer_unread(r).length === 0) return gauge;
  return (
    <div className="stack gap4" style={{ alignItems: 'center', width: 120 }}>
      {gauge}
      <div className="cap res-unread" style={{ textAlign: 'center' }}>
        {translate('ov.hlUnread')}
      </div>
    </div>
  );
}

function Heading({ r }: { r: Report }) {
  const model = shown_model(r.device, r.deep);
  return (
    <div className="row gap16 wrap">
      <Grade r={r} />
      <div className="grow stack gap4" style={{ minWidth: 290 }}>
        <h1 className="h1" style={{ fontSize: 24 }}>
          <GluedText text={headline_text(r)} />
        </h1>
        <div className="cap">
          <GluedText text={joined([model, translate(`purpose.${r.purpose}`), format_date_time(r.createdAt)], ' · ')} />
        </div>
        <div className="cap">
          <GluedText text={`${score_note_text(r)} · ${translate('res.howScore')}`} />
        </div>
      </div>
    </div>
  );
}

function WarningCard({ icon, title, text }: { icon: 'lock' | 'warn'; title?: string; text: string }) {
  return (
    <div className="card warn row gap12" style={{ alignItems: 'flex-start' }}>
      <Icon name={icon} size={20} className="warn-ink" />
      <div className="grow stack gap4">
        {title && <div className="bold">{title}</div>}
        <div>{text}</div>
      </div>
    </div>
  );
}

/** What the seller of a phone must undo before the buyer pays. */
function PhoneLockCard({ r }: { r: Report }) {
  if (r.purpose !== 'buy') return null;
  const ios = r.device.platform === 'ios';
  return (
    <WarningCard
      icon="lock"
      title={translate(ios ? 'ios.al' : 'and.frp')}
      text={translate(ios ? 'ios.alHow' : 'uc.frpHow')}
    />
  );
}

function Findings({ r }: { r: Report }) {
  const groups = build_result_rows(r);
  const sell = r.sell ? [sell_row(r.sell)] : [];
  if (groups.lock.length + groups.hw.length + groups.notChecked.length + sell.length === 0) return null;
  return (
    <div className="list">
      <ResultRowList title={translate('grp.lock')} lines={groups.lock} />
      <ResultRowList title={translate('grp.hw')} lines={groups.hw} />
      <ResultRowList title={translate('grp.notChecked')} lines={groups.notChecked} />
      <ResultRowList title={translate('sell.grp')} lines={sell} />
    </div>
  );
}

/** Whether the report is stored, and how many older reports were dropped to make room for it. */
interface StoreState {
  stored: boolean;
  dropped: number;
}

function SavedNote({ r, store }: { r: Report; store: StoreState }) {
  const serial = r.device.serial_masked ? `Serial ${r.device.serial_masked}.` : null;
  const saved = store.stored ? translate('res.saved') : translate('res.notSaved');
  const dropped = store.stored && store.dropped > 0 ? translate_count('res.savedDropped', store.dropped, { n: format_number(store.dropped) }) : null;
  return <div className="cap">{joined([saved, dropped, serial, r.id], ' ')}</div>;
}

/**
 * Keeps the shown report, its software-update record and whether it is stored. The stored record
 * of the report's id is shown whenever there is one, so a copy the page was opened with never
 * hides what was added since. A report without a software record gets this Mac's reading once per
 * report id, added to the stored record; an answer that comes after the page moved on is dropped,
 * and a failed reading leaves the card waiting.
 */
function use_shown_report(report: Report, dropped: number) {
  const [current, setCurrent] = useState(() => stored_report(report.id) ?? report);
  const [store, setStore] = useState<StoreState>(() => ({
    stored: stored_report(report.id) !== undefined,
    dropped,
  }));
  const latest = useRef(current);
  latest.current = current;
  useEffect(() => {
    const stored = stored_report(report.id);
    setCurrent(stored ?? report);
    setStore((old) => ({ ...old, stored: stored !== undefined }));
  }, [report]);

  // Each later save says afresh whether the report is stored, and adds what it dropped.
  const replace = (next: Report, outcome: SaveOutcome) => {
    latest.current = next;
    setCurrent(next);
    setStore((old) => ({ stored: outcome.stored, dropped: old.dropped + outcome.dropped }));
  };

  const shown = useMemo(() => readable_report(current), [current]);
  const [software, setSoftware] = useState<SoftwareUpdates | undefined>(shown.software);
  const id = shown.id;
  useEffect(() => {
    const stored = readable_report(latest.current).software;
    setSoftware(stored);
    if (stored) return undefined;
    let showing = true;
    native.software_updates().then(
      (reading) => {
        if (!showing) return;
        const saved = save_later_fields(latest.current, { software: reading });
        setSoftware(reading);
        replace(saved.report, saved.outcome);
      },
      () => {},
    );
    return () => {
      showing = false;
    };
  }, [id]);
  return { current, shown, software, store, replace };
}

/** One stored report: grade, score, verdict, findings, the unscored blocks and what to do next. */
export function ResultPage({ report, dropped = 0, onRecheck, onHome, onAi, airdrop = true }: ResultPageProps) {
  const { current, shown: r, software, store, replace } = use_shown_report(report, dropped);
  const phone = is_phone_report(r);
  return (
    <div
      className={phone ? 'res-phone stack gap24' : 'row gap24'}
      style={phone ? undefined : { alignItems: 'flex-start' }}
    >
      <div className="grow stack gap16 res-main">
        <Heading r={r} />
        {phone && <PhoneLockCard r={r} />}
        {r.alerts.map((alert, i) => (
          <WarningCard key={`${i}:${alert}`} icon="warn" text={translate(alert)} />
        ))}
        <Findings r={r} />
        <PerformanceBlock r={r} />
        {!phone && (
          <>
            <ConnectivityBlock r={r} />
            <InsightsBlock r={r} />
            <SoftwareUpdatesCard sw={software} mac={r.device.platform === 'macos'} />
          </>
        )}
        <SavedNote r={r} store={store} />
      </div>
      <aside className="stack gap8 no-print" style={phone ? undefined : { width: 250, flexShrink: 0 }}>
        <button type="button" className="btn dark lg block" onClick={() => window.print()}>
          <Icon name="print" size={18} />
          {translate('res.print')}
        </button>
        <button type="button" className="btn block" onClick={onAi}>
          <Icon name="sparkle" size={16} />
          {translate('ai.fromResult')}
        </button>
        <button type="button" className="btn block" onClick={onRecheck}>
          <Icon name="refresh" size={16} />
          {translate('res.recheck')}
        </button>
        <button type="button" className="btn block" onClick={onHome}>
          {translate('res.home')}
        </button>
        {r.reqCode && <SendToBuyerCard report={current} onSent={replace} />}
        <ShareCard report={current} onShared={replace} airdrop={airdrop} />
      </aside>
    </div>
  );
}
