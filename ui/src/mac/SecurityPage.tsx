// The protections of macOS and a verdict on signs of tampering; reads only.

import type { ReactNode } from 'react';
import { format_date_time, translate } from '../frame/i18n/translate';
import { PageHeader } from '../frame/nav/PageHeader';
import type { ViewContext } from '../frame/root/view_context';
import { Icon } from '../frame/widgets';
import { SecurityCheckRow } from './SecurityCheckRow';
import { ACCOUNT_CHECKS, find_check, MAC_PROTECTIONS, shows_tampering } from './security_view';

export type SecurityPageProps = Pick<ViewContext, 'checks' | 'device' | 'mac' | 'nav'> & {
  /** True when the page heads its group page, whose locks page below covers the account checks. */
  merged: boolean;
};

const RED = '#dc2626';
const GREEN = '#16a34a';

const CARD_GRID = { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(320px, 1fr))', gap: 14 };

function TamperBanner({ checks, mac, nav }: Pick<SecurityPageProps, 'checks' | 'mac' | 'nav'>) {
  const tamper = shows_tampering(checks, mac);
  const title = checks === null ? 'app.loading' : tamper ? 'secp.tamper' : 'secp.noTamper';
  return (
    <div className="card row" style={{ gap: 18, flexWrap: 'wrap' }}>
      <div
        className="ico-sq"
        style={{ width: 44, height: 44, borderRadius: 12, background: tamper ? RED : GREEN }}
      >
        <Icon name={tamper ? 'warn' : 'shield'} size={24} />
      </div>
      <div className="grow" style={{ minWidth: 200 }}>
        <div style={{ fontWeight: 700, fontSize: 18 }}>{translate(title)}</div>
        <div className="cap">{translate(tamper ? 'secp.tamperSub' : 'secp.noTamperSubMac')}</div>
      </div>
      {tamper && (
        <button type="button" className="btn" onClick={() => nav('lock')}>
          {translate('secp.seeLock')}
          <Icon name="chev" size={14} />
        </button>
      )}
    </div>
  );
}

function CheckCard({ caption, children }: { caption: string; children: ReactNode }) {
  return (
    <div className="card stack" style={{ padding: 18 }}>
      <div style={{ fontWeight: 600, marginBottom: 6 }}>{caption}</div>
      {children}
    </div>
  );
}

export function SecurityPage({ checks, device, mac, nav, merged }: SecurityPageProps) {
  const os = device ? <SecurityCheckRow id="os" mac={mac} text={device.os_version} /> : null;
  const row = (id: string) => <SecurityCheckRow key={id} id={id} c={find_check(checks, id)} mac={mac} />;
  return (
    <div className="stack gap16">
      <PageHeader eyebrow={translate('secp.eyebrow')} title={translate('secp.title')} />
      <TamperBanner checks={checks} mac={mac} nav={nav} />
      <div style={CARD_GRID}>
        <CheckCard caption={translate('secp.macProt')}>
          {MAC_PROTECTIONS.map(row)}
          {merged && os}
        </CheckCard>
        {!merged && (
          <CheckCard caption={translate('secp.account')}>
            {ACCOUNT_CHECKS.map(row)}
            {os}
          </CheckCard>
        )}
      </div>
      <p className="cap" style={{ margin: 0 }}>
        {translate('secp.note', { at: format_date_time(Date.now()) })}
      </p>
    </div>
  );
}
