import { useState } from 'react';
import { translate } from '../i18n/translate';
import { Icon } from './Icon';
import type { IconName } from './icon_paths';

export interface ConfirmButtonProps {
  label: string;
  confirm: string;
  onConfirm: () => void;
  icon?: IconName;
  iconOnly?: boolean;
}

/** A delete button that asks first; nothing happens until the user confirms. */
export function ConfirmButton({ label, confirm, onConfirm, icon, iconOnly }: ConfirmButtonProps) {
  const [asking, setAsking] = useState(false);
  if (asking) {
    return (
      <div className="row gap8">
        <span className="cap">{confirm}</span>
        <button
          type="button"
          className="btn"
          style={{ minHeight: 36, color: 'var(--err)' }}
          onClick={() => {
            setAsking(false);
            onConfirm();
          }}
        >
          {translate('cf.yes')}
        </button>
        <button type="button" className="btn ghost" style={{ minHeight: 36 }} onClick={() => setAsking(false)}>
          {translate('cf.no')}
        </button>
      </div>
    );
  }
  return (
    <button
      type="button"
      className={iconOnly ? 'btn ghost' : 'btn'}
      style={{ minHeight: 36, color: iconOnly ? 'var(--muted)' : 'var(--err)' }}
      aria-label={label}
      title={label}
      onClick={() => setAsking(true)}
    >
      {icon && <Icon name={icon} size={16} />}
      {!iconOnly && label}
    </button>
  );
}
