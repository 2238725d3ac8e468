// The protections of macOS and a verdict on signs of tampering; reads only.

import type { ReactNode } from 'react';
import type { TextKey } from '../frame/i18n/en';
import { format_date_time, translate } from '../frame/i18n/translate';
import { PageHeader } from '../frame/nav/PageHeader';
import type { ViewContext } from '../shared/view_context';
import { NEUTRAL_TILE } from '../frame/theme/tones';
import { Icon, type IconName } from '../frame/widgets';
import { SecurityCheckRow } from './SecurityCheckRow';
import { checks_of, type CheckId } from '../frame/security_checks';
import { banner_state, find_check, type BannerState } from './security_view';

export type SecurityPageProps = Pick<ViewContext, 'checks' | 'device' | 'mac' | 'nav'> & {
  /** True when the page heads its group page, whose locks page below covers the account checks. */
  merged: boolean;
};

const CARD_GRID = { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(320px, 1fr))', gap: 14 };

const BANNER_LOOK: Readonly<Record<BannerState, { color: string; icon: IconName; title: TextKey }>> = {
  loading: { color: NEUTRAL_TILE, icon: 'shield', title: 'app.loading' },
  tamper: { color: 'var(--red-600)', icon: 'warn', title: 'secp.tamper' },
  unread: { color: NEUTRAL_TILE, icon: 'na', title: 'secp.unread' },
  unreadMdm: { color: NEUTRAL_TILE, icon: 'na', title: 'secp.unreadMdm' },
  clean: { color: 'var(--green-600)', icon: 'shield', title: 'secp.noTamper' },
};

/** The caption claims only what was read: Gatekeeper is named only when it is on. */
function banner_caption(state: BannerState, checks: SecurityPageProps['checks']): TextKey | null {
  if (state === 'loading') return null;
  if (state === 'tamper') return 'secp.tamperSub';
  if (state === 'unread') return 'secp.unreadSub';
  if (state === 'unreadMdm') return 'secp.unreadMdmSub';
  return find_check(checks, 'gatekeeper')?.status === 'on' ? 'secp.noTamperSubMac' : 'secp.noTamperSubSip';
}

function TamperBanner({ checks, mac, nav }: Pick<SecurityPageProps, 'checks' | 'mac' | 'nav'>) {
  const state = banner_state(checks, mac);
  const look = BANNER_LOOK[state];
  const caption = banner_caption(state, checks);
  return (
    <div className="card row" style={{ gap: 18, flexWrap: 'wrap' }}>
      <div className="ico-sq" style={{ width: 44, height: 44, borderRadius: 12, background: look.color }}>
        <Icon name={look.icon} size={24} />
      </div>
      <div className="grow" style={{ minWidth: 200 }}>
        <div style={{ fontWeight: 700, fontSize: 18 }}>{translate(look.title)}</div>
        {caption && <div className="cap">{translate(caption)}</div>}
      </div>
      {state === 'tamper' && (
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
  const row = (id: CheckId) => <SecurityCheckRow key={id} id={id} c={find_check(checks, id)} mac={mac} />;
  return (
    <div className="stack gap16">
      <PageHeader eyebrow={translate('secp.eyebrow')} title={translate('secp.title')} />
      <TamperBanner checks={checks} mac={mac} nav={nav} />
      <div style={CARD_GRID}>
        <CheckCard caption={translate('secp.macProt')}>
          {checks_of('protection').map(row)}
          {merged && os}
        </CheckCard>
        {!merged && (
          <CheckCard caption={translate('secp.account')}>
            {checks_of('account').map(row)}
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
