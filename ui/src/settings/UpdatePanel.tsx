import { useEffect, useState } from 'react';
import { translate } from '../frame/i18n/translate';
import { app_version, look_for_update, type UpdateOffer } from '../frame/updater';

type PanelState = 'idle' | 'checking' | 'none' | 'found' | 'installing' | 'error';

/** The version, and the check, download and install of a newer release. */
export function UpdatePanel() {
  const [version, setVersion] = useState('');
  const [state, setState] = useState<PanelState>('idle');
  const [offer, setOffer] = useState<UpdateOffer | null>(null);
  const [percent, setPercent] = useState(0);

  useEffect(() => {
    let open = true;
    app_version().then(
      (v) => open && setVersion(v),
      () => {},
    );
    return () => {
      open = false;
    };
  }, []);

  const check = async () => {
    setState('checking');
    const look = await look_for_update();
    // A failed check is told apart from an answer that nothing newer exists.
    if (look.kind === 'found') setOffer(look.offer);
    setState(look.kind === 'found' ? 'found' : look.kind === 'none' ? 'none' : 'error');
  };

  const install = async (chosen: UpdateOffer) => {
    setPercent(0);
    setState('installing');
    try {
      await chosen.install(setPercent);
    } catch {
      setState('error');
    }
  };

  const check_button = (
    <button type="button" className="btn" disabled={state === 'checking'} onClick={check}>
      {translate(state === 'checking' ? 'upd.checking' : 'upd.check')}
    </button>
  );

  return (
    <>
      <p className="cap">{translate('set.aboutBody', { v: version })}</p>
      <div className="row gap12 wrap" role="group" aria-live="polite">
        {(state === 'idle' || state === 'checking') && check_button}
        {state === 'none' && (
          <>
            {check_button}
            <span className="cap">{translate('upd.latest')}</span>
          </>
        )}
        {state === 'error' && (
          <>
            {check_button}
            <span className="cap" style={{ color: 'var(--err)' }}>
              {translate('upd.error')}
            </span>
          </>
        )}
        {state === 'found' && offer && (
          <>
            <span>{found_text(offer.version)}</span>
            <button type="button" className="btn primary" onClick={() => install(offer)}>
              {translate('upd.install')}
            </button>
          </>
        )}
        {state === 'installing' && (
          <>
            <span className="scan-dot" aria-hidden="true" />
            <span>{translate('upd.installing', { p: percent })}</span>
          </>
        )}
      </div>
    </>
  );
}

/** "Version {v} available" with the version in bold, whatever side of the text it stands on. */
function found_text(version: string) {
  const [before, after] = translate('upd.found', { v: '\u0000' }).split('\u0000');
  return (
    <>
      {before}
      <b>{version}</b>
      {after}
    </>
  );
}
