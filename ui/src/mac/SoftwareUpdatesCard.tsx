import { useState } from 'react';
import { format_number, translate, translate_count } from '../frame/i18n/translate';
import type { SoftwareUpdates } from '../frame/records';
import { Icon } from '../frame/widgets';

export interface SoftwareUpdatesCardProps {
  /** The reading, or nothing while it is under way. */
  sw: SoftwareUpdates | null | undefined;
  /** The hint names the Mac's own update tools, so it is given on a Mac only. */
  mac: boolean;
}

/** Pending system and software updates; informative only, never scored. */
export function SoftwareUpdatesCard({ sw, mac }: SoftwareUpdatesCardProps) {
  const [expanded, set_expanded] = useState(false);
  if (!sw) {
    return (
      <div className="card soft row gap8">
        <Icon name="clock" size={16} />
        <span>{translate('sw.checking')}</span>
      </div>
    );
  }

  // The tool's own answer decides, not the list: a run that listed nothing still counts as read.
  const os_read = sw.sources.includes('softwareupdate');
  const os_text = !os_read
    ? translate('sw.unavailable')
    : sw.os_updates.length > 0
      ? translate_count('sw.osSome', sw.os_updates.length, { n: format_number(sw.os_updates.length) })
      : translate('sw.osNone');
  // Applications come only from Homebrew and the App Store: with neither answering, none were looked for.
  const apps_read = sw.sources.includes('brew') || sw.sources.includes('appstore');
  const source = sw.sources.length > 0 ? translate('sw.source', { s: sw.sources.join(', ') }) : '';
  const footer = [mac ? translate('sw.howMac') : '', source].filter(Boolean).join(' ');

  return (
    <div className="list">
      <div className="grp">{translate('sw.title')}</div>
      <div className="it">
        <Icon name="info" size={16} className="muted" />
        <div className="grow nm">{translate('sw.os')}</div>
        <span>{os_text}</span>
      </div>
      <div className="it">
        <Icon name="info" size={16} className="muted" />
        <div className="grow">
          <div className="nm">{translate('sw.apps')}</div>
          {sw.cli_packages > 0 && (
            <div className="sub">{translate_count('sw.cli', sw.cli_packages, { n: format_number(sw.cli_packages) })}</div>
          )}
        </div>
        {sw.apps.length > 0 ? (
          <button
            type="button"
            className="btn ghost"
            style={{ minHeight: 32 }}
            aria-expanded={expanded}
            onClick={() => set_expanded(!expanded)}
          >
            {translate_count('sw.appsSome', sw.apps.length, { n: format_number(sw.apps.length) })}
            <span className={expanded ? 'chev on' : 'chev'}>
              <Icon name="chev" size={14} />
            </span>
          </button>
        ) : !apps_read ? (
          <span>{translate('st.unknown')}</span>
        ) : (
          // Packages waiting for updates are software too: "nothing" only when there are none.
          sw.cli_packages === 0 && <span>{translate('sw.appsNone')}</span>
        )}
      </div>
      {expanded &&
        sw.apps.map((app, i) => (
          <div className="it" key={i} style={{ paddingLeft: 40 }}>
            <div className="grow">{app.name}</div>
            <span className="muted">
              {app.installed} → {app.available}
            </span>
          </div>
        ))}
      {footer && <div className="it cap">{footer}</div>}
    </div>
  );
}
