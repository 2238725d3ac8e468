// The installed applications with size and last use; unused ones can be picked out. Nothing is
// removed here: the detail pane points to the Applications folder.

import { useRef, useState, type ReactNode } from 'react';
import { first_upper } from '../frame/i18n/text_case';
import { format_number, translate, translate_count } from '../frame/i18n/translate';
import { is_json_object } from '../frame/is_json_object';
import { list_apps } from '../frame/native_calls';
import { PageHeader } from '../frame/nav/PageHeader';
import type { InstalledApp } from '../frame/records';
import { runs_on_linux } from '../shared/host_system';
import type { ViewContext } from '../shared/view_context';
import { format_bytes, Icon, relative_age } from '../frame/widgets';
import { APP_SORT_LABELS, APP_SORTS, apps_bytes, is_stale, sort_apps, STALE_DAYS, type AppSort } from './apps_view';
import { open_pane } from './open_pane';

export type AppsPageProps = Pick<ViewContext, 'apps' | 'setApps' | 'mac' | 'device'>;

const app_color = (app: InstalledApp) => (app.system ? 'var(--slate-400)' : 'var(--violet-600)');

function AppSquare({ app, size }: { app: InstalledApp; size: number }) {
  return (
    <span className="ico-sq" style={{ width: size, height: size, background: app_color(app), borderRadius: size / 4 }}>
      <Icon name="apps" size={size / 2} />
    </span>
  );
}

function Loading() {
  return (
    <div className="it">
      <span className="scan-dot" />
      {translate('sto.loadingApps')}
    </div>
  );
}

/** "Last opened 3 days ago", or "Never opened" alone for an application never opened. */
function last_used_line(last_used: number | null): string {
  if (typeof last_used !== 'number') return first_upper(translate('sto.neverOpened'));
  return `${translate('sto.lastUsed')} ${relative_age(last_used)}`;
}

function AppLine({ app, selected, onPick }: { app: InstalledApp; selected: boolean; onPick: () => void }) {
  return (
    <button
      type="button"
      className="it"
      aria-pressed={selected}
      onClick={onPick}
      style={{
        width: '100%',
        borderTop: 0,
        borderLeft: 0,
        borderRight: 0,
        background: selected ? 'var(--accent-soft)' : 'none',
        color: 'inherit',
        font: 'inherit',
        textAlign: 'left',
      }}
    >
      <AppSquare app={app} size={26} />
      <div className="grow">
        <div className={app.system ? 'nm muted' : 'nm'}>{app.name}</div>
        <div className="sub">
          {app.system ? translate('ap.systemNo') : last_used_line(app.last_used)}
        </div>
      </div>
      <strong>{format_bytes(app.bytes)}</strong>
    </button>
  );
}

const SELECT_STYLE = {
  minHeight: 32,
  padding: '0 8px',
  border: '1px solid var(--line-2)',
  borderRadius: 8,
  background: 'var(--surface)',
  color: 'var(--ink)',
  font: 'inherit',
} as const;

const CENTRED = { alignItems: 'center', justifyContent: 'center', textAlign: 'center' } as const;

/** `folder`: whether the system has the Applications folder that the removal hint opens (not Linux). */
function DetailPane({ app, folder }: { app: InstalledApp | undefined; folder: boolean }) {
  const frame = { position: 'sticky', top: 0, minHeight: 260, padding: 18 } as const;
  if (!app) {
    return (
      <div className="card stack gap8" style={{ ...frame, ...CENTRED }}>
        <span className="pico" style={{ width: 44, height: 44, borderRadius: 12 }}>
          <Icon name="apps" size={22} />
        </span>
        <strong>{translate('ap.pick')}</strong>
        <div className="cap">{translate('ap.pickSubMac')}</div>
      </div>
    );
  }
  const about = [app.version ? `v${app.version}` : '', app.publisher ?? '', app.store ? 'App Store' : '']
    .filter(Boolean)
    .join(' · ');
  return (
    <div className="card stack gap12" style={frame}>
      <div className="row gap12">
        <AppSquare app={app} size={48} />
        <div className="grow">
          <strong style={{ overflowWrap: 'anywhere' }}>{app.name}</strong>
          {about && <div className="cap">{about}</div>}
        </div>
      </div>
      <div className="row gap12" style={{ fontSize: 13 }}>
        <span className="muted grow">{translate('sto.sortSize')}</span>
        <strong>{format_bytes(app.bytes)}</strong>
      </div>
      <div className="row gap12" style={{ fontSize: 13 }}>
        <span className="muted grow">{translate('sto.lastUsed')}</span>
        <strong>{relative_age(app.last_used)}</strong>
      </div>
      {app.system && <div className="cap">{translate('ap.systemNo')}</div>}
      {!app.system && folder && (
        <>
          <div className="cap">{translate('ap.howMac')}</div>
          <button type="button" className="btn" onClick={open_pane('apps')}>
            {translate('sto.openApps')}
          </button>
        </>
      )}
    </div>
  );
}

function Pill({ on, onPress, children }: { on: boolean; onPress: () => void; children: ReactNode }) {
  return (
    <button type="button" className={on ? 'on' : undefined} aria-pressed={on} onClick={onPress}>
      {children}
    </button>
  );
}

export function AppsPage({ apps, setApps, mac, device }: AppsPageProps) {
  const [staleOnly, setStaleOnly] = useState(false);
  const [sort, setSort] = useState<AppSort>('size');
  const [picked, setPicked] = useState<string | null>(null);
  // Only the answer of the newest refresh is kept; an older one may come in after it.
  const asked = useRef(0);

  const refresh = () => {
    const ask = ++asked.current;
    setApps(null);
    list_apps().then(
      (answer: unknown) => ask === asked.current && setApps(Array.isArray(answer) ? answer : []),
      () => ask === asked.current && setApps([]),
    );
  };

  const now_s = Date.now() / 1000;
  const list = apps?.filter(is_json_object);
  const stale = (list ?? []).filter((app) => is_stale(app, mac, now_s));
  const shown = list ? sort_apps(staleOnly ? stale : list, sort) : undefined;
  const selected = list?.find((app) => app.id === picked);
  const eyebrow = list
    ? [
        translate_count('sto.appsSub', list.length, { n: format_number(list.length), size: format_bytes(apps_bytes(list)) }),
        translate_count('sto.staleSum', stale.length, {
          n: format_number(stale.length),
          d: STALE_DAYS,
          size: format_bytes(apps_bytes(stale)),
        }),
      ].join(' · ')
    : translate('sto.loadingApps');

  return (
    <div className="stack gap16">
      <PageHeader
        eyebrow={eyebrow}
        title={translate('nav.apps')}
        right={
          <button type="button" className="btn" onClick={refresh}>
            <Icon name="refresh" size={16} />
            {translate('ap.refresh')}
          </button>
        }
      />
      <div className="row gap12 wrap">
        <div className="tabs-pill grow">
          <Pill on={!staleOnly} onPress={() => setStaleOnly(false)}>
            {translate('sto.all')}
          </Pill>
          <Pill on={staleOnly} onPress={() => setStaleOnly(true)}>
            {translate('ap.unused')} ({format_number(stale.length)})
          </Pill>
        </div>
        <label className="row gap8 cap">
          {translate('sto.sort')}
          <select value={sort} onChange={(e) => setSort(e.target.value as AppSort)} style={SELECT_STYLE}>
            {APP_SORTS.map((key) => (
              <option key={key} value={key}>
                {translate(APP_SORT_LABELS[key])}
              </option>
            ))}
          </select>
        </label>
      </div>
      <div className="row" style={{ gap: 14, flexWrap: 'wrap', alignItems: 'flex-start' }}>
        <div className="list" style={{ flex: '1 1 340px' }}>
          {!shown && <Loading />}
          {shown?.map((app, i) => (
            <AppLine key={`${i}:${app.id}`} app={app} selected={app.id === picked} onPick={() => setPicked(app.id)} />
          ))}
          {shown?.length === 0 && <div className="it cap">{translate('sto.noApps')}</div>}
        </div>
        <div style={{ flex: '1 1 320px', alignSelf: 'stretch' }}>
          <DetailPane app={selected} folder={!runs_on_linux(device)} />
        </div>
      </div>
    </div>
  );
}
