import { useState } from 'react';
import { format_date_time, translate } from '../../frame/i18n/translate';
import { Icon } from '../../frame/widgets';
import { get_remote_request, type RemoteRequestStatus } from '../service/remote_requests';
import { FIELD } from '../../frame/widgets/field';
import { LOOKUP_ERRORS, remote_error_text } from './remote_error_text';

export interface SellerLookupCardProps {
  /** Starts the buyer's check with the request's code. */
  onStart: (code: string) => void;
  /** This Mac's device record has loaded. */
  ready: boolean;
}

export const CODE_LENGTH = 6;

/** Upper case, letters and digits only, at most six of them. */
export const normalised_code = (raw: string) => raw.toUpperCase().replace(/[^A-Z0-9]/g, '').slice(0, CODE_LENGTH);

/** The seller's side: finds the buyer's request by its code and starts the check for it. */
export function SellerLookupCard({ onStart, ready }: SellerLookupCardProps) {
  const [code, setCode] = useState('');
  const [found, setFound] = useState<RemoteRequestStatus | null>(null);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const complete = code.length === CODE_LENGTH;

  async function look_up() {
    if (busy || !complete) return;
    setBusy(true);
    setError('');
    setFound(null);
    try {
      const request = await get_remote_request(code);
      if (request.expired) setError(translate('rm.errExpired'));
      else if (request.status === 'done') setError(translate('rm.errDone'));
      else setFound(request);
    } catch (failure) {
      setError(remote_error_text(failure, LOOKUP_ERRORS));
    } finally {
      setBusy(false);
    }
  }

  return (
    <section className="card stack gap12">
      <div className="row gap8 bold">
        <Icon name="check" size={16} />
        {translate('rm.seller')}
      </div>
      <div className="cap">{translate('rm.sellerSub')}</div>
      <label>
        <span style={OFF_SCREEN}>{translate('rm.codeLabel')}</span>
        <input
          value={code}
          placeholder="ABC234"
          autoCapitalize="characters"
          spellCheck={false}
          onChange={(e) => setCode(normalised_code(e.currentTarget.value))}
          onKeyDown={(e) => e.key === 'Enter' && void look_up()}
          style={{ ...FIELD, fontFamily: 'ui-monospace, Menlo, monospace', fontSize: 24, letterSpacing: '0.2em', textTransform: 'uppercase', textAlign: 'center' }}
        />
      </label>
      <button type="button" className="btn" disabled={busy || !complete} onClick={() => void look_up()}>
        {translate('rm.lookup')}
      </button>
      {error && <div className="err-note">{error}</div>}
      {found && (
        <div className="stack gap8" style={{ background: 'var(--accent-soft)', borderRadius: 12, padding: 12 }}>
          <div className="bold">{translate('rm.found')}</div>
          {found.note && (
            <div>
              {`${translate('rm.buyerAsks')}: `}
              <b>{found.note}</b>
            </div>
          )}
          <div className="cap">{translate('rm.createdAt', { d: format_date_time(found.createdAt) })}</div>
          <button type="button" className="btn primary" disabled={!ready} onClick={() => onStart(found.code)}>
            {translate('rm.startCheck')}
          </button>
          <div className="cap">{translate('rm.sendNote')}</div>
        </div>
      )}
    </section>
  );
}

/** Read by screen readers, not drawn. */
const OFF_SCREEN = { position: 'absolute', left: -10000, width: 1, height: 1, overflow: 'hidden' } as const;
