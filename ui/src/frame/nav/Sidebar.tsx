import { memo } from 'react';
import { translate } from '../i18n/translate';
import { iso_seconds, relative_age } from '../widgets/format';
import { ActionLink } from '../widgets/ActionLink';
import { Icon } from '../widgets/Icon';
import { settings_entry, type NavGroup, type NavSection, type PageId } from './nav_groups';

/** What the sidebar shows of the newest report. */
export interface ReportHeadline {
  createdAt: string;
  grade: string;
  score: number;
}

export interface SidebarProps<R extends ReportHeadline> {
  sections: readonly NavSection[];
  selected: PageId;
  navigate: (page: PageId) => void;
  /** Called when the pointer or the focus comes to an entry, before it may be opened. */
  preload: (page: PageId) => void;
  /** Badge texts by group id; a group without a value shows none. */
  badges: Readonly<Record<string, string>>;
  last: R | null;
  open: (report: R) => void;
}

interface EntryProps {
  item: NavGroup;
  selected: boolean;
  badge: string | undefined;
  navigate: (page: PageId) => void;
  preload: (page: PageId) => void;
}

function Entry({ item, selected, badge, navigate, preload }: EntryProps) {
  return (
    <button
      type="button"
      className={selected ? 'si sel' : 'si'}
      aria-current={selected ? 'page' : undefined}
      onClick={() => navigate(item.id)}
      onPointerEnter={() => preload(item.id)}
      onFocus={() => preload(item.id)}
    >
      <span className="si-ico" style={{ background: item.color }}>
        <Icon name={item.icon} size={14} />
      </span>
      <span className="grow">{translate(item.label)}</span>
      {badge !== undefined && <span className="bdg bad">{badge}</span>}
    </button>
  );
}

/**
 * The newest report on one line, so that the sidebar keeps its height: where the line cannot fit,
 * its age is cut and the grade stays; the whole line is its title.
 */
function LastReportLine({ ago, grade }: { ago: string; grade: string }) {
  const age = translate('sb.last', { ago });
  const tail = ` · ${grade}`;
  return (
    <span className="row" title={age + tail}>
      <span className="cut">{age}</span>
      {/* White space kept as it is, so the blank before the dot stays. */}
      <span style={{ whiteSpace: 'pre' }}>{tail}</span>
    </span>
  );
}

function SidebarView<R extends ReportHeadline>(props: SidebarProps<R>) {
  const { sections, selected, navigate, preload, badges, last, open } = props;
  const entry = (item: NavGroup) => (
    <Entry
      key={item.id}
      item={item}
      selected={item.id === selected}
      badge={badges[item.id]}
      navigate={navigate}
      preload={preload}
    />
  );
  return (
    <nav className="side no-print" aria-label={translate('nav.main')}>
      {sections.map((section, index) => (
        <div
          key={section.items[0]?.id ?? index}
          className="stack"
          style={index === 0 ? { gap: 1 } : { gap: 1, borderTop: '1px solid var(--line)', marginTop: 6, paddingTop: 6 }}
        >
          {section.items.map(entry)}
        </div>
      ))}
      <div style={{ marginTop: 'auto', paddingTop: 8 }}>{entry(settings_entry)}</div>
      <div className="brand">
        <div className="row gap8">
          <span className="ico-sq" style={{ width: 26, height: 26, background: 'var(--accent-fill)' }}>
            <Icon name="check" size={15} />
          </span>
          <b className="grow" style={{ fontSize: 15 }}>
            Pral<span style={{ color: 'var(--accent)' }}>ix</span>
          </b>
        </div>
        {last ? (
          <ActionLink onClick={() => open(last)}>
            <LastReportLine ago={relative_age(iso_seconds(last.createdAt))} grade={`${last.grade} ${last.score}`} />
          </ActionLink>
        ) : (
          <span className="cap">{translate('sb.noReport')}</span>
        )}
      </div>
    </nav>
  );
}

/** Drawn again only when its own props change, not with every render of the root. */
export const Sidebar = memo(SidebarView) as typeof SidebarView;
