import { useState } from 'react';
import { format_date_time, format_number, translate, translate_count } from '../frame/i18n/translate';
import { PageHeader } from '../frame/nav/PageHeader';
import { ConfirmButton } from '../frame/widgets';
import { joined } from '../shared/connectivity_text';
import { model_name } from '../shared/host_system';
import { readable_report } from './readable_report';
import type { Report } from '../shared/report';
import { delete_report, load_reports } from '../shared/report_store';
import { grade_look, headline_text } from '../shared/score';

export interface ReportsPageProps {
  /** Shows a report's result; it gets the report as stored. */
  onOpen: (report: Report) => void;
}

function ReportLine({ stored, onOpen, onDelete }: { stored: Report; onOpen: () => void; onDelete: () => void }) {
  const r = readable_report(stored);
  return (
    <div className="it">
      <div
        className={`grade ${grade_look(r).chip}`}
        style={{ width: 36, height: 36, padding: 0, justifyContent: 'center', borderRadius: 10, flexShrink: 0 }}
      >
        <span style={{ fontSize: 17, fontWeight: 800 }}>{r.grade}</span>
      </div>
      <div className="grow">
        <div className="nm">{`${translate(`purpose.${r.purpose}`)} · ${format_date_time(r.createdAt)}`}</div>
        <div className="sub">{joined([`${r.score}/100`, headline_text(r), model_name(r.device)], ' · ')}</div>
      </div>
      <button type="button" className="btn" style={{ minHeight: 36 }} onClick={onOpen}>
        {translate('rep.open')}
      </button>
      <ConfirmButton
        label={translate('rep.delete')}
        confirm={translate('rep.deleteAsk')}
        onConfirm={onDelete}
        icon="trash"
        iconOnly
      />
    </div>
  );
}

/** The reports stored on this machine, last saved first, to open or delete. */
export function ReportsPage({ onOpen }: ReportsPageProps) {
  const [reports, setReports] = useState(load_reports);
  const [undeleted, setUndeleted] = useState(false);
  return (
    <>
      <PageHeader
        title={translate('nav.reports')}
        eyebrow={reports.length > 0 ? translate_count('rep.count', reports.length, { n: format_number(reports.length) }) : undefined}
      />
      {undeleted && <div className="card warn">{translate('rep.notDeleted')}</div>}
      {reports.length === 0 ? (
        <div className="card soft">{translate('rep.empty')}</div>
      ) : (
        <div className="list">
          {reports.map((stored, i) => (
            <ReportLine
              key={typeof stored.id === 'string' ? stored.id : i}
              stored={stored}
              onOpen={() => onOpen(stored)}
              onDelete={() => {
                setUndeleted(!delete_report(stored.id));
                setReports(load_reports());
              }}
            />
          ))}
        </div>
      )}
    </>
  );
}
