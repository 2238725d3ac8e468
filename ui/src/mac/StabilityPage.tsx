// Does the Mac crash: the kernel panics and application crashes of its logs, how worrying they
// are, the latest events and the applications that crashed most.

import { format_date_time, format_number, translate, translate_count } from '../frame/i18n/translate';
import { PageHeader } from '../frame/nav/PageHeader';
import type { CrashSummary } from '../frame/records';
import type { ViewContext } from '../shared/view_context';
import { CardPanel, Icon, KeyValueRow } from '../frame/widgets';
import { CRASH_LEVEL_LOOK, shown_crash_level } from './crash_level';

const DAY_MS = 86_400_000;

/** The kinds of event a log can hold; a Mac's are all panics ("crash"). */
const EVENT_KINDS = new Set(['crash', 'hw', 'power']);
const event_kind = (kind: string) => (EVENT_KINDS.has(kind) ? kind : 'crash');

function summary_line(summary: CrashSummary | null, what: string): string {
  if (!summary?.ok) return translate('cr.unread');
  if (summary.system > 0) return translate_count('cr.crashedN', summary.system, { what, n: format_number(summary.system) });
  return translate('cr.none');
}

/** The level, and where the log begins when it covers less than the whole period. */
function level_caption(summary: CrashSummary | null): string {
  const level = translate(`cr.lv.${summary ? shown_crash_level(summary) : 'unknown'}`);
  if (!summary || summary.since_ms === null || summary.since_ms <= Date.now() - summary.days * DAY_MS) return level;
  return `${level} · ${translate('cr.since', { d: format_date_time(summary.since_ms) })}`;
}

/** `summary` is null when no log was read at all. */
function SummaryCard({ summary, what }: { summary: CrashSummary | null; what: string }) {
  const look = CRASH_LEVEL_LOOK[summary ? shown_crash_level(summary) : 'unknown'];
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

/** "–" for counts that were not read; with the system's log unread, they cover the user's own logs only. */
function CountsCard({ summary, what }: { summary: CrashSummary | null; what: string }) {
  const count = (n: number | undefined) => (n === undefined ? '–' : String(n));
  const power = summary?.power ?? null;
  const hw = summary?.hw ?? null;
  return (
    <CardPanel icon="warn" title={translate('cr.counts')} color="var(--red-700)">
      <KeyValueRow k={what} v={count(summary?.system)} strong />
      {power !== null && <KeyValueRow k={translate('cr.power')} v={String(power)} />}
      {hw !== null && (
        <KeyValueRow k={translate('cr.hw')} v={<span className={hw > 0 ? 'warn-ink' : undefined}>{String(hw)}</span>} />
      )}
      <KeyValueRow k={translate('cr.app')} v={count(summary?.app)} />
      {summary && !summary.ok && <div className="cap">{translate('cr.userOnly')}</div>}
      <div className="cap">{translate('cr.noteMac')}</div>
    </CardPanel>
  );
}

function RecentCard({ summary, what }: { summary: CrashSummary; what: string }) {
  return (
    <CardPanel icon="clock" title={translate('cr.recent')} color="var(--slate-600)">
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
    <CardPanel icon="apps" title={translate('cr.topApps')} color="var(--violet-600)">
      {summary.top_apps.map((app, i) => (
        <KeyValueRow key={i} k={app.name} v={translate_count('cr.times', app.count, { n: format_number(app.count) })} />
      ))}
      <div className="cap">{translate('cr.appNote')}</div>
    </CardPanel>
  );
}

const GRID = { display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(320px, 1fr))', gap: 14 } as const;

/** Nothing of the logs was read: the load failed, or the scan broke off (its record covers 0 days). */
function UnreadPage({ what }: { what: string }) {
  return (
    <div className="stack gap16">
      <PageHeader title={translate('nav.crashes')} />
      <SummaryCard summary={null} what={what} />
      <div style={GRID}>
        <CountsCard summary={null} what={what} />
      </div>
    </div>
  );
}

/** Reading until the summary is in; a failed load says the log could not be read. */
export function StabilityPage({ crashes, failed }: Pick<ViewContext, 'crashes' | 'failed'>) {
  const what = translate('cr.panic');
  if (!crashes && !failed.has('crashes')) {
    return (
      <div className="card soft row gap8" style={{ padding: 16 }}>
        <span className="scan-dot" />
        <span>{translate('app.loading')}</span>
      </div>
    );
  }
  if (!crashes || crashes.days === 0) return <UnreadPage what={what} />;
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
