import { useEffect, useRef, useState } from 'react';
import { copy_text } from '../../frame/clipboard';
import { format_date_time, translate } from '../../frame/i18n/translate';
import { open_url } from '../../frame/native_calls';
import { use_brief } from '../../frame/use_brief';
import { Icon } from '../../frame/widgets';
import {
  create_remote_request,
  get_remote_request,
  load_remote_requests,
  type RemoteRequest,
  type RemoteRequestStatus,
} from '../service/remote_requests';
import { is_https_url } from '../service/web_service';
import { QrImage } from '../share/QrImage';
import { FIELD } from '../../frame/widgets/field';
import { COPIED_MS } from '../share/ShareCard';
import { CREATE_ERRORS, remote_error_text } from './remote_error_text';

/** The requests the card shows and follows: the newest of the stored list. */
export const SHOWN_REQUESTS = 8;
export const POLL_MS = 10_000;
export const NOTE_MAX = 120;

type Statuses = Readonly<Record<string, RemoteRequestStatus>>;

const is_done = (s: RemoteRequestStatus | undefined) => s?.status === 'done' && s.reportUrl !== '';

const DOT_COLORS = { done: 'var(--green-600)', expired: 'var(--gray-400)', waiting: 'var(--amber-500)' } as const;

/**
 * Follows the shown requests: one round at once and one every 10 s, each asking for every request
 * that has not answered "done". A new list starts a new cycle; answers of an ended cycle are dropped.
 */
function use_request_statuses(list: readonly RemoteRequest[]): Statuses {
  const [statuses, setStatuses] = useState<Statuses>({});
  const latest = useRef(statuses);
  latest.current = statuses;
  useEffect(() => {
    let running = true;
    const poll = () => {
      for (const request of list.slice(0, SHOWN_REQUESTS)) {
        if (latest.current[request.code]?.status === 'done') continue;
        get_remote_request(request.code, request.token).then(
          (status) => {
            if (!running) return;
            latest.current = { ...latest.current, [request.code]: status };
            setStatuses(latest.current);
          },
          () => {},
        );
      }
    };
    poll();
    const timer = setInterval(poll, POLL_MS);
    return () => {
      running = false;
      clearInterval(timer);
    };
  }, [list]);
  return statuses;
}

function RequestLine({ request, status, copied, onCopy }: {
  request: RemoteRequest;
  status: RemoteRequestStatus | undefined;
  copied: boolean;
  onCopy: () => void;
}) {
  const done = is_done(status);
  const expired = !done && status?.expired === true;
  const state = done
    ? translate('rm.st.done', { d: format_date_time(status!.doneAt ?? request.createdAt) })
    : translate(expired ? 'rm.st.expired' : 'rm.st.pending');
  const color = DOT_COLORS[done ? 'done' : expired ? 'expired' : 'waiting'];
  const report_url = status?.reportUrl ?? '';
  // In a narrow card the button goes under the request, which keeps the row's width.
  return (
    <div className="it wrap">
      <span style={{ width: 10, height: 10, borderRadius: '50%', background: color, flexShrink: 0 }} />
      <div className="grow" style={{ flexBasis: 180 }}>
        <div className="nm">
          <span style={{ fontFamily: 'ui-monospace, Menlo, monospace' }}>{request.code}</span>
          {request.note ? ` · ${request.note}` : ''}
        </div>
        <div className="sub">{state}</div>
      </div>
      {done ? (
        <button
          type="button"
          className="btn primary"
          style={{ marginLeft: 'auto' }}
          onClick={() => is_https_url(report_url) && void open_url(report_url).catch(() => {})}
        >
          {translate('rm.openReport')}
        </button>
      ) : (
        <button type="button" className="btn" style={{ marginLeft: 'auto' }} onClick={onCopy}>
          {translate(copied ? 'share.copied' : 'rm.copyMsg')}
        </button>
      )}
    </div>
  );
}

/** The buyer's side: makes a request code for the seller and follows the requests made. */
export function BuyerRequestCard() {
  const [note, setNote] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [unkept, setUnkept] = useState(false);
  const [list, setList] = useState<RemoteRequest[]>(load_remote_requests);
  const [copied, markCopied] = use_brief<string>(COPIED_MS);
  const statuses = use_request_statuses(list);

  async function create() {
    setBusy(true);
    setError('');
    try {
      const { request, stored } = await create_remote_request(note);
      setList((old) => [request, ...old]);
      setUnkept(!stored);
      setNote('');
    } catch (failure) {
      setError(remote_error_text(failure, CREATE_ERRORS));
    } finally {
      setBusy(false);
    }
  }

  async function copy_message(request: RemoteRequest) {
    if (await copy_text(translate('rm.msgToSeller', { url: request.url, code: request.code }))) markCopied(request.code);
  }

  const newest = list[0];
  return (
    <section className="card stack gap12">
      <div className="row gap8 bold">
        <Icon name="share" size={16} />
        {translate('rm.buyer')}
      </div>
      <div className="cap">{translate('rm.buyerSub')}</div>
      <label className="stack gap4">
        <span style={{ fontSize: 13, fontWeight: 600 }}>{translate('rm.noteLabel')}</span>
        <input
          value={note}
          maxLength={NOTE_MAX}
          placeholder={translate('rm.notePh')}
          onChange={(e) => setNote(e.currentTarget.value.slice(0, NOTE_MAX))}
          style={FIELD}
        />
      </label>
      <button type="button" className="btn primary" disabled={busy} onClick={() => void create()}>
        {translate(busy ? 'rm.creating' : 'rm.create')}
      </button>
      {error && <div className="err-note">{error}</div>}
      {unkept && <div className="err-note">{translate('rm.notKept')}</div>}
      {newest && (
        <div className="stack gap8" style={{ borderTop: '1px solid var(--line)', paddingTop: 12, alignItems: 'center' }}>
          <QrImage text={newest.url} size={130} />
          <div className="cap">{`${translate('rm.codeFor')}${newest.note ? ` · ${newest.note}` : ''}`}</div>
          <div style={{ fontFamily: 'ui-monospace, Menlo, monospace', fontSize: 28, fontWeight: 800, letterSpacing: '0.2em' }}>
            {newest.code}
          </div>
          <div className="cap" style={{ wordBreak: 'break-all', textAlign: 'center' }}>
            {newest.url}
          </div>
          <button type="button" className="btn" onClick={() => void copy_message(newest)}>
            <Icon name="copy" size={16} />
            {translate(copied === newest.code ? 'share.copied' : 'rm.copyMsg')}
          </button>
        </div>
      )}
      {list.length > 0 && (
        <div className="list">
          <div className="grp">{translate('rm.mine')}</div>
          {list.slice(0, SHOWN_REQUESTS).map((request) => (
            <RequestLine
              key={`${request.code}/${request.createdAt}`}
              request={request}
              status={statuses[request.code]}
              copied={copied === request.code}
              onCopy={() => void copy_message(request)}
            />
          ))}
        </div>
      )}
    </section>
  );
}
