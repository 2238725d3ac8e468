import { check_status_view } from '../shared/check_status_view';
import { translate } from '../frame/i18n/translate';
import type { SecurityCheck } from '../frame/records';
import { Icon } from '../frame/widgets';
import { status_color } from './security_view';

export interface SecurityCheckRowProps {
  /** The check of this id, or nothing when the list has none (yet). */
  c?: SecurityCheck;
  /** A check id, or "os" for the operating system line. */
  id: string;
  mac: boolean;
  /** A value shown in place of the check's status text. */
  text?: string;
}

/** One protection: its name and what it does, and its status in the status's colour. */
export function SecurityCheckRow({ c, id, mac, text }: SecurityCheckRowProps) {
  const view = c ? check_status_view(c, mac) : undefined;
  return (
    <div
      className="row gap12"
      style={{ minHeight: 40, borderTop: '1px solid var(--line)', fontSize: 14, paddingTop: 6 }}
    >
      <div className="grow">
        <div style={{ fontWeight: 600 }}>{view?.label ?? translate(`check.${id}`)}</div>
        <div className="muted" style={{ fontSize: 12 }}>
          {translate(`secp.d.${id}`)}
        </div>
      </div>
      <span className="row gap4" style={{ fontWeight: 700, color: status_color(view?.tone), textAlign: 'right' }}>
        {view && <Icon name={view.icon} size={14} />}
        {text || view?.text || '–'}
      </span>
    </div>
  );
}
