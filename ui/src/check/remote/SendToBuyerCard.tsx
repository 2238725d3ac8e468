import { useState } from 'react';
import { translate } from '../../frame/i18n/translate';
import { Icon } from '../../frame/widgets';
import type { Report } from '../../shared/report';
import { save_later_fields, type SaveOutcome } from '../../shared/report_store';
import { send_remote_report } from '../service/remote_requests';
import { remote_error_text, SEND_ERRORS } from './remote_error_text';

export interface SendToBuyerCardProps {
  /** A report checked for a buyer's request: it carries the request's code. */
  report: Report;
  /** Given the stored record that now carries the sending, and what saving it did. */
  onSent: (report: Report, outcome: SaveOutcome) => void;
}

/** Sends the reviewed report to the buyer who asked for it, once. */
export function SendToBuyerCard({ report, onSent }: SendToBuyerCardProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const code = report.reqCode ?? '';

  if (report.reqSentUrl) {
    return (
      <section className="card row gap12" style={{ background: 'var(--accent-soft)', alignItems: 'flex-start' }}>
        <Icon name="check" size={20} style={{ color: 'var(--accent)' }} />
        <div className="stack gap4">
          <div className="bold">{translate('rm.sent')}</div>
          <div className="cap">{translate('rm.sentSub', { code })}</div>
        </div>
      </section>
    );
  }

  async function send() {
    setBusy(true);
    setError('');
    try {
      const url = await send_remote_report(report);
      const sent = save_later_fields(report, url === undefined ? {} : { reqSentUrl: url });
      onSent(sent.report, sent.outcome);
    } catch (failure) {
      setError(remote_error_text(failure, SEND_ERRORS));
    } finally {
      setBusy(false);
    }
  }

  return (
    <section className="card stack gap8" style={{ border: '2px solid var(--accent-fill)' }}>
      <div className="row gap8 bold">
        <Icon name="share" size={16} />
        {translate('rm.sendTitle', { code })}
      </div>
      <div className="cap">{translate('rm.sendSub')}</div>
      <button type="button" className="btn primary block" disabled={busy} onClick={() => void send()}>
        {translate(busy ? 'share.busy' : 'rm.send')}
      </button>
      {error && <div className="err-note">{error}</div>}
    </section>
  );
}
