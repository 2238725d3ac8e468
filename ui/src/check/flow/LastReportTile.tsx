// The newest stored report under the Start button, opened on its result page.

import { translate, translate_count } from '../../frame/i18n/translate';
import { newest_stored_report } from '../../shared/stored_reports';
import { CircularGauge, Icon, relative_age } from '../../frame/widgets';
import type { Report } from '../../shared/report';
import { grade_look } from '../../shared/score';
import { readable_report } from '../readable_report';

export function LastReportTile({ open }: { open: (report: Report) => void }) {
  const report = newest_stored_report();
  if (!report) return null;
  // Stored by any earlier version: its readings are judged on a readable copy.
  const { color } = grade_look(readable_report(report));
  // A stored time that is no date shows no age rather than a broken one.
  const at = Date.parse(report.createdAt);
  const caption = [translate(`purpose.${report.purpose}`), ...(Number.isNaN(at) ? [] : [relative_age(at / 1000)])];
  return (
    <div
      role="button"
      tabIndex={0}
      className="card row gap12"
      style={{ cursor: 'pointer' }}
      onClick={() => open(report)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') open(report);
      }}
    >
      <CircularGauge value={report.score} size={56} stroke={6} color={color}>
        <span style={{ fontWeight: 700, fontSize: 18, color }}>{report.grade}</span>
      </CircularGauge>
      <div className="grow">
        <div className="bold">{translate_count('dc.last', report.score, { s: report.score })}</div>
        <div className="cap">{caption.join(' · ')}</div>
      </div>
      <Icon name="chev" size={18} />
    </div>
  );
}
