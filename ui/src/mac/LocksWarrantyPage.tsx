// Company management, Activation Lock and the warranty lookup of this Mac; reads only, and opens
// the system's own settings for anything to change.

import { useEffect, useState, type ReactNode } from 'react';
import { check_status_view } from '../shared/check_status_view';
import { translate } from '../frame/i18n/translate';
import { open_url } from '../frame/native_calls';
import { PageHeader } from '../frame/nav/PageHeader';
import type { SecurityCheck } from '../frame/records';
import type { ViewContext } from '../shared/view_context';
import { NEUTRAL_TILE } from '../frame/theme/tones';
import { CutText, Icon, type IconName } from '../frame/widgets';
import { copy_full_serial } from './copy_serial';
import {
  MDM_LETTERS,
  mdm_alarm,
  mdm_signal_map,
  mdm_state_key,
  signal_caption,
  signal_color,
  signal_set,
  signal_unread,
} from './mdm_signals';
import { runs_on_linux, serial_lookup_lacking } from '../shared/host_system';
import { open_pane } from './open_pane';
import { find_check } from './security_view';
import { warranty_page_url } from './warranty';

export type LocksWarrantyPageProps = Pick<ViewContext, 'checks' | 'device' | 'deep' | 'mac'>;

const BLUE = 'var(--blue-600)';
const COPIED_MS = 2000;

const STATE_STYLE = { fontSize: 22, fontWeight: 800 } as const;

/** An alarm, a clear reading, or one that could not be made (or is still being made). */
type Look = 'alarm' | 'clear' | 'unknown';

const LOOK: Readonly<Record<Look, { tile: string; ink: string }>> = {
  alarm: { tile: 'var(--red-600)', ink: 'var(--err)' },
  clear: { tile: 'var(--green-600)', ink: 'var(--accent)' },
  unknown: { tile: NEUTRAL_TILE, ink: 'var(--muted)' },
};

interface StateCardProps {
  icon: IconName;
  look: Look;
  title: string;
  state: string;
  children: ReactNode;
}

function StateCard({ icon, look, title, state, children }: StateCardProps) {
  return (
    <div className="card stack gap8" style={{ padding: 18 }}>
      <div className="row gap8">
        <span className="ico-sq" style={{ width: 28, height: 28, borderRadius: 8, background: LOOK[look].tile }}>
          <Icon name={icon} size={16} />
        </span>
        <strong>{title}</strong>
      </div>
      <div style={{ ...STATE_STYLE, color: LOOK[look].ink }}>{state}</div>
      {children}
    </div>
  );
}

/** Mark, name and reading on one row: the name wraps, a long reading is cut. */
const SIGNAL_ROW = { alignItems: 'flex-start', gap: 8, fontSize: 13 } as const;

function SignalList({ check }: { check: SecurityCheck }) {
  const signals = mdm_signal_map(check.detail);
  return (
    <div className="stack gap4" style={{ marginTop: 4 }}>
      {MDM_LETTERS.map((letter) => {
        const value = signals.get(letter);
        const set = signal_set(value);
        const unread = signal_unread(letter, check, signals);
        return (
          <div key={letter} className="row" style={SIGNAL_ROW}>
            <Icon
              name={unread ? 'na' : set ? 'warn' : 'check'}
              size={14}
              style={{ color: unread ? 'var(--muted)' : signal_color(letter, set), marginTop: 2 }}
            />
            <strong className="grow">
              {letter.toUpperCase()} · {translate(`lw.sig.${letter}`)}
            </strong>
            <CutText
              className="cap"
              text={unread ? translate('st.unknown') : signal_caption(value)}
              style={{ maxWidth: '50%' }}
            />
          </div>
        );
      })}
    </div>
  );
}

/** On Linux an unread status sends no one to the Mac's Settings, which this computer lacks. */
function ManagementCard({ checks, mac, linux }: Pick<LocksWarrantyPageProps, 'checks' | 'mac'> & { linux: boolean }) {
  const mdm = find_check(checks, 'mdm');
  const state = mdm_state_key(mdm, checks !== null);
  const look: Look = mdm_alarm(mdm) ? 'alarm' : state === 'lw.clean' ? 'clear' : 'unknown';
  return (
    <StateCard icon="lock" look={look} title={translate('lw.mdmMac')} state={translate(state)}>
      <div className="cap">{translate(linux && state === 'lw.unread' ? 'lw.unreadNote' : `${state}Sub`)}</div>
      {mac && mdm && <SignalList check={mdm} />}
    </StateCard>
  );
}

/**
 * "–" while the checks load; a missing check once they are in could not be read. On Linux this
 * computer is no Mac of the user's, so the caption speaks only of buying one.
 */
function ActivationLockCard({ checks, mac, linux }: Pick<LocksWarrantyPageProps, 'checks' | 'mac'> & { linux: boolean }) {
  const lock = find_check(checks, 'activation_lock');
  const status = lock?.status;
  const look: Look = status === 'detected' ? 'alarm' : status === 'not_detected' ? 'clear' : 'unknown';
  let state = '–';
  if (lock) state = check_status_view(lock, mac).text;
  else if (checks !== null) state = translate('st.unknown');
  return (
    <StateCard icon="shield" look={look} title="Activation Lock (iCloud)" state={state}>
      <div className="cap">{translate(linux ? 'lw.alNote' : 'lw.alSub')}</div>
    </StateCard>
  );
}

function WarrantyCard({ device, deep, mac }: Pick<LocksWarrantyPageProps, 'device' | 'deep' | 'mac'>) {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return undefined;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);
  // Only the build's own lookup address is ever opened, never a text read from the machine.
  const address = warranty_page_url(deep?.vendor, mac);
  const serial = device?.serial_masked;
  return (
    <div className="card row" style={{ gap: 16, padding: 18, flexWrap: 'wrap' }}>
      <span className="ico-sq" style={{ width: 40, height: 40, borderRadius: 10, background: BLUE }}>
        <Icon name="shield" size={20} />
      </span>
      <div className="grow" style={{ minWidth: 260 }}>
        <strong>{translate('lw.warranty')}</strong>
        <div className="cap">{translate('lw.warrantySubMac')}</div>
        {typeof serial === 'string' && serial !== '' && (
          <div style={{ fontFamily: 'ui-monospace, Menlo, monospace', marginTop: 6 }}>Serial: {serial}</div>
        )}
      </div>
      <button type="button" className="btn" onClick={() => copy_full_serial().then((ok) => ok && setCopied(true))}>
        <Icon name="copy" size={14} />
        {translate(copied ? 'share.copied' : 'lw.copySerial')}
      </button>
      {address && (
        <button type="button" className="btn primary" onClick={() => open_url(address).catch(() => {})}>
          {translate('lw.openWarranty')}
        </button>
      )}
    </div>
  );
}

const TIPS = ['lw.tipMac1', 'lw.tipMac2', 'lw.tipMac3', 'lw.tipMac4', 'lw.tipMac5'];
/** The tips that look into this computer's own Settings and its serial in software. */
const HOST_TIPS = new Set(['lw.tipMac4', 'lw.tipMac5']);

/**
 * The tips and the settings panes' buttons; on Linux, which has neither the Mac's Settings nor a
 * serial in software, none of those that reach them.
 */
function TipsCard({ linux }: { linux: boolean }) {
  return (
    <div className="card stack" style={{ gap: 6, padding: 18 }}>
      <strong>{translate('lw.tipsTitle')}</strong>
      {TIPS.filter((key) => !linux || !HOST_TIPS.has(key)).map((key) => (
        <div key={key} style={{ fontSize: 13 }}>
          • {translate(key)}
        </div>
      ))}
      {!linux && (
        <div className="row gap8" style={{ flexWrap: 'wrap', marginTop: 8 }}>
          <button type="button" className="btn" onClick={open_pane('devicemgmt')}>
            {translate('lw.openDM')}
          </button>
          <button type="button" className="btn" onClick={open_pane('appleid')}>
            {translate('lw.openAppleId')}
          </button>
        </div>
      )}
    </div>
  );
}

export function LocksWarrantyPage({ checks, device, deep, mac }: LocksWarrantyPageProps) {
  const linux = runs_on_linux(device);
  return (
    <div className="stack gap16">
      <PageHeader eyebrow={translate('lw.eyebrow')} title={translate('nav.lock')} />
      <div style={{ display: 'grid', gridTemplateColumns: 'minmax(320px, 2fr) minmax(240px, 1fr)', gap: 14 }}>
        <ManagementCard checks={checks} mac={mac} linux={linux} />
        <ActivationLockCard checks={checks} mac={mac} linux={linux} />
      </div>
      {!serial_lookup_lacking(device) && <WarrantyCard device={device} deep={deep} mac={mac} />}
      <TipsCard linux={linux} />
    </div>
  );
}
