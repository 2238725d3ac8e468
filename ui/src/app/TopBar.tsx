import { memo } from 'react';
import { translate } from '../frame/i18n/translate';
import { Icon } from '../frame/widgets/Icon';
import type { IconName } from '../frame/widgets/icon_paths';

export interface TopBarProps {
  title: string;
  canBack: boolean;
  canForward: boolean;
  updateVersion: string | null;
  onBack: () => void;
  onForward: () => void;
  onRefresh: () => void;
  onSettings: () => void;
}

interface BarButtonProps {
  label: string;
  icon: IconName;
  onClick: () => void;
  disabled?: boolean;
  tooltip?: boolean;
}

function BarButton({ label, icon, onClick, disabled, tooltip }: BarButtonProps) {
  return (
    <button type="button" aria-label={label} title={tooltip ? label : undefined} disabled={disabled} onClick={onClick}>
      <Icon name={icon} size={16} />
    </button>
  );
}

/** Drawn again only when one of its properties changes, not with every live sample. */
export const TopBar = memo(function TopBar(props: TopBarProps) {
  return (
    <header className="topbar no-print">
      <div className="navb">
        <BarButton label={translate('nav.back')} icon="back" disabled={!props.canBack} onClick={props.onBack} />
        <BarButton label={translate('nav.fwd')} icon="fwd" disabled={!props.canForward} onClick={props.onForward} />
      </div>
      <div className="ttl">{props.title}</div>
      <div className="grow" />
      {props.updateVersion !== null && (
        <button
          type="button"
          className="btn primary"
          style={{ minHeight: 30, height: 30, fontSize: 13 }}
          onClick={props.onSettings}
        >
          {translate('upd.pill', { v: props.updateVersion })}
        </button>
      )}
      <div className="navb">
        <BarButton label={translate('nav.refresh')} icon="refresh" tooltip onClick={props.onRefresh} />
        <BarButton label={translate('nav.settings')} icon="gear" tooltip onClick={props.onSettings} />
      </div>
    </header>
  );
});
