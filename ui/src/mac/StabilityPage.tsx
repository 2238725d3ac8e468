// Does the Mac crash: the kernel panics and application crashes of its logs, how worrying they
// are, the latest events and the applications that crashed most.

import { format_date_time, format_number, translate, translate_count } from '../frame/i18n/translate';
import { PageHeader } from '../frame/nav/PageHeader';
import type { CrashSummary } from '../frame/records';
import type { ViewContext } from '../frame/root/view_context';
import { CardPanel, Icon, KeyValueRow } from '../frame/widgets';
import { crash_level, CRASH_LEVEL_LOOK } from './crash_level';

const DAY_MS = 86_400_000;

/** The kinds of event a log can hold; a Mac's are all panics ("crash"). */
const EVENT_KINDS = new Set(['crash', 'hw', 'power']);
const event_kind = (kind: string) => (EVENT_KINDS.has(kind) ? kind : 'crash');

function summary_line(summary: CrashSummary, what: string): string {
  if (!summary.ok) return translate('cr.unread');
  if (summary.system > 0) return translate_count('cr.crashedN', summary.system, { what, n: format_number(summary.system) });
  return translate('cr.none');
}

/** The level, and where the log begins when it covers less than the whole period. */
function level_caption(summary: CrashSummary): string {
  const level = translate(`cr.lv.${crash_level(summary)}`);
  const { since_ms, days } = summary;
  if (since_ms === null || since_ms <= Date.now() - days * DAY_MS) return level;
  return `${level} · ${translate('cr.since', { d: format_date_time(since_ms) })}`;
}

function SummaryCard({ summary, what }: { summary: CrashSummary; what: string }) {
  const look = CRASH_LEVEL_LOOK[crash_level(summary)];
  return (
    <div className="card row" style={{ gap: 16, padding: 18 }}>
      <span className="ico-sq" style={{ width: 44, height: 44, borderRadius: 12, background: look.color }}>
        <Icon name={look.icon} size={24} />
      </span>
      <div className="grow">
        <div style={{ fontSize: 18, fontWeight: 700 }}>{summary_line(summary, what)}</div>
        <div className="cap">{level_caption(summary)}</div>
      </div>
    </div>
  );
}

function CountsCard({ summary, what }: { summary: CrashSummary; what: string }) {
  const { power, hw } = summary;
  return (
    <CardPanel icon="warn" title={translate('cr.counts')} color="#b91c1c">
      <KeyValueRow k={what} v={String(summary.system)} strong />
      {power !== null && <KeyValueRow k={translate('cr.power')} v={String(power)} />}
      {hw !== null && (
        <KeyValueRow k={translate('cr.hw')} v={<span className={hw > 0 ? 'warn-ink' : undefined}>{String(hw)}</span>} />
      )}
      <KeyValueRow k={translate('cr.app')} v={String(summary.app)} />
      <div className="cap">{translate('cr.noteMac')}</div>
    </CardPanel>
  );
}

function RecentCard({ summary, what }: { summary: CrashSummary; what: string }) {
  return (
    <CardPanel icon="clock" title={translate('cr.recent')} color="#475569">
      {summary.recent.length === 0 && <div className="cap">{translate('cr.noRecent')}</div>}
      {summary.recent.map((event, i) => {
        const kind = event_kind(event.kind);
        return (
          <KeyValueRow
            key={i}
            k={format_date_time(event.at_ms)}
            v={
              <>
                {translate(`cr.k.${kind}`, { what })}
                {kind === 'crash' && event.detail && <span className="cap">{` · ${event.detail}`}</span>}
              </>
            }
          />
        );
      })}
    </CardPanel>
  );
}

function TopAppsCard({ summary }: { summary: CrashSummary }) {
  return (
    <CardPanel icon="apps" title={translate('cr.topApps')} color="#7c3aed">
      {summary.top_apps.map((app, i) => (
        <KeyValueRow key={i} k={app.name} v={translate_count('cr.times', app.count, { n: format_number(app.count) })} />
      ))}
      <div className="cap">{translate('cr.appNote')}</div>
    </CardPanel>
  );
}

const GRID = { display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(320px, 1fr))', gap: 14 } as const;

/** Reading until the summary is in; a failed read stays there. */
export function StabilityPage({ crashes }: Pick<ViewContext, 'crashes'>) {
  if (!crashes) {
    return (
      <div className="card soft row gap8" style={{ padding: 16 }}>
        <span className="scan-dot" />
        <span>{translate('app.loading')}</span>
      </div>
    );
  }
  const what = translate('cr.panic');
  return (
    <div className="stack gap16">
      <PageHeader
        eyebrow={translate('cr.eyebrow', { d: format_number(crashes.days) })}
        title={translate('nav.crashes')}
      />
      <SummaryCard summary={crashes} what={what} />
      <div style={GRID}>
        <CountsCard summary={crashes} what={what} />
        <RecentCard summary={crashes} what={what} />
        {crashes.top_apps.length > 0 && <TopAppsCard summary={crashes} />}
      </div>
    </div>
  );
}
