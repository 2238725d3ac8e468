// The last step of a check started as "my device": what the result is for.

import { translate } from '../../frame/i18n/translate';
import type { Purpose } from '../../shared/history';
import { CutText, Icon, type IconName } from '../../frame/widgets';

const OPTIONS: readonly { purpose: Purpose; icon: IconName; color: string }[] = [
  { purpose: 'deep', icon: 'check', color: 'var(--green-600)' },
  { purpose: 'buy', icon: 'sell', color: 'var(--orange-600)' },
  { purpose: 'sell', icon: 'share', color: 'var(--violet-600)' },
];

export function PurposeQuestion({ onChoose }: { onChoose: (purpose: Purpose) => void }) {
  return (
    <div className="stack gap16">
      <div className="stack gap4">
        <h2 className="h1" style={{ fontSize: 24 }}>
          {translate('dc.useTitle')}
        </h2>
        <p className="muted">{translate('dc.useSub')}</p>
      </div>
      <div className="pp-grid">
        {OPTIONS.map(({ purpose, icon, color }) => (
          <button key={purpose} type="button" className="pp-opt" onClick={() => onChoose(purpose)}>
            <span className="ico-sq" style={{ background: color }}>
              <Icon name={icon} size={16} />
            </span>
            <CutText text={translate(`dc.use.${purpose}`)} style={{ fontWeight: 700, maxWidth: '100%' }} />
            <span className="cap">{translate(`dc.use.${purpose}.sub`)}</span>
          </button>
        ))}
      </div>
    </div>
  );
}
