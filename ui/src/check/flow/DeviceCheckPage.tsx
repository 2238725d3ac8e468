// What the guided check does, its Start button, and the newest report.

import { translate } from '../../frame/i18n/translate';
import { PageHeader } from '../../frame/nav/PageHeader';
import { runs_on_linux } from '../../shared/host_system';
import type { ViewContext } from '../../shared/view_context';
import { Icon, type IconName } from '../../frame/widgets';
import { TEST_IDS } from '../hands_on/test_ids';
import { CHECK_MINUTES } from './check_flow';
import { LastReportTile } from './LastReportTile';

const INCLUDES: readonly [IconName, string][] = [
  ['check', 'dc.a'],
  ['gauge', 'dc.b'],
  ['keyboard', 'dc.c'],
  ['sell', 'dc.d'],
];

export function DeviceCheckPage({ device, start, open }: Pick<ViewContext, 'device' | 'start' | 'open'>) {
  return (
    <div className="stack gap16">
      <PageHeader eyebrow={translate('dc.eyebrow', { n: CHECK_MINUTES })} title={translate('nav.deep')} />
      <div className="card stack gap12">
        <strong>{translate('dc.what')}</strong>
        <ul className="pp-list">
          {INCLUDES.map(([icon, key]) => (
            <li key={key}>
              <Icon name={icon} size={16} />
              {translate(key, { n: TEST_IDS.length })}
            </li>
          ))}
        </ul>
        <p className="cap">{translate(runs_on_linux(device) ? 'pp.readOnly' : 'pp.readOnlyMac')}</p>
        <div>
          <button type="button" className="btn primary lg" disabled={!device} onClick={() => start('deep')}>
            <Icon name="check" size={18} />
            {translate('dc.start', { n: CHECK_MINUTES })}
          </button>
        </div>
      </div>
      <LastReportTile open={open} />
    </div>
  );
}
