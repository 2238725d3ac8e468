// What starts by itself, by launch folder; nothing is turned off or deleted here.

import { format_number, translate, translate_count } from '../frame/i18n/translate';
import { PageHeader } from '../frame/nav/PageHeader';
import type { ViewContext } from '../shared/view_context';
import { Icon } from '../frame/widgets';
import { runs_on_linux } from '../shared/host_system';
import { open_pane } from './open_pane';
import { group_startup_items } from './startup_groups';

export type StartupItemsPageProps = Pick<ViewContext, 'startup' | 'device'>;

/** The group note that sends the user to the Login Items settings. */
const SETTINGS_NOTE = 'su.youCan';

const DOT = { width: 8, height: 8, borderRadius: '50%', background: 'var(--green-500)', flexShrink: 0 } as const;

/**
 * What starts by itself is turned off in a Mac's Login Items settings; Linux has no such pane, so
 * there the page points to none.
 */
export function StartupItemsPage({ startup, device }: StartupItemsPageProps) {
  const settings = !runs_on_linux(device);
  const count = (n: number) => translate_count(settings ? 'su.eyebrow' : 'su.eyebrowHost', n, { n: format_number(n) });
  const eyebrow = startup ? count(startup.length) : translate('app.loading');
  return (
    <div className="stack gap16">
      <PageHeader
        eyebrow={eyebrow}
        title={translate('nav.startup')}
        right={
          settings && (
            <button type="button" className="btn primary" onClick={open_pane('startup')}>
              {translate('sto.openStartup')}
            </button>
          )
        }
      />
      {group_startup_items(startup ?? []).map(({ group, items }) => (
        <div key={group.location} className="card stack">
          <div className="row gap8" style={{ flexWrap: 'wrap', marginBottom: 6 }}>
            <strong className="grow">
              {translate(group.heading)} · {format_number(items.length)}
            </strong>
            {(settings || group.note !== SETTINGS_NOTE) && <span className="cap">{translate(group.note)}</span>}
          </div>
          {items.map((item, i) => (
            <div
              key={`${i}:${item.name}`}
              className="row gap8"
              style={{ minHeight: 34, borderTop: '1px solid var(--line)', fontSize: 13 }}
            >
              <span style={DOT} />
              <span style={{ overflowWrap: 'anywhere', minWidth: 0 }}>{item.name}</span>
            </div>
          ))}
        </div>
      ))}
      {startup?.length === 0 && <div className="card soft cap">{translate('sto.noStartup')}</div>}
      {settings && (
        <div className="card row gap8">
          <Icon name="info" size={18} style={{ color: 'var(--info)', flexShrink: 0 }} />
          <span className="cap">{translate('sto.startupSubMac')}</span>
        </div>
      )}
    </div>
  );
}
