import { useState, type ReactNode } from 'react';
import { format_date_time, translate } from '../../frame/i18n/translate';
import { PageHeader } from '../../frame/nav/PageHeader';
import type { ViewContext } from '../../shared/view_context';
import { Icon, type IconName } from '../../frame/widgets';
import { readable_report } from '../readable_report';
import { load_reports } from '../../shared/report_store';
import { AskTab } from './AskTab';
import { has_ai_consent, store_ai_consent } from './consent';
import { ListingCompareTab } from './ListingCompareTab';

export type AssistantPageProps = Pick<ViewContext, 'last' | 'start' | 'nav'> & {
  /** The id of the report to start on; the newest report when not given. */
  preselect?: string;
};

type Tab = 'compare' | 'ask';

const VIOLET = 'var(--violet-600)';

function Header() {
  return <PageHeader eyebrow={translate('ai.eyebrow')} title={translate('nav.assistant')} />;
}

function NeedReport({ onStart }: { onStart: () => void }) {
  return (
    <div className="stack gap16">
      <Header />
      <section className="card stack gap12" style={{ alignItems: 'center', textAlign: 'center' }}>
        <span className="ico-sq" style={{ background: VIOLET }}>
          <Icon name="sparkle" size={18} />
        </span>
        <div className="bold">{translate('ai.needReport')}</div>
        <div className="cap">{translate('ai.needReportSub')}</div>
        <button type="button" className="btn primary" onClick={onStart}>
          {translate('uc.startAll')}
        </button>
      </section>
    </div>
  );
}

const POINTS: readonly [IconName, string][] = [
  ['info', 'ai.consent1'],
  ['lock', 'ai.consent2'],
  ['check', 'ai.consent3'],
];

function Consent({ onYes, onNo }: { onYes: () => void; onNo: () => void }) {
  return (
    <div className="stack gap16">
      <Header />
      <section className="card stack gap12" style={{ maxWidth: 640 }}>
        <span className="ico-sq" style={{ background: VIOLET }}>
          <Icon name="sparkle" size={18} />
        </span>
        <h2 className="h2">{translate('ai.consentTitle')}</h2>
        {POINTS.map(([icon, key]) => (
          <div key={key} className="row gap8" style={{ alignItems: 'flex-start' }}>
            <Icon name={icon} size={16} className="muted" />
            <div className="grow">{translate(key)}</div>
          </div>
        ))}
        <div className="row gap8">
          <button type="button" className="btn primary" onClick={onYes}>
            {translate('ai.consentYes')}
          </button>
          <button type="button" className="btn" onClick={onNo}>
            {translate('ai.consentNo')}
          </button>
        </div>
      </section>
    </div>
  );
}

/** Asks the AI service about a stored report, once the user has agreed to send its summary. */
export function AssistantPage({ last, start, nav, preselect }: AssistantPageProps) {
  const reports = load_reports().map(readable_report);
  const [tab, setTab] = useState<Tab>('compare');
  const [chosen, setChosen] = useState(() => preselect ?? last?.id ?? reports[0]?.id ?? '');
  const [consent, setConsent] = useState(has_ai_consent);

  if (reports.length === 0) return <NeedReport onStart={() => start('buy')} />;
  if (!consent) {
    return (
      <Consent
        onYes={() => {
          store_ai_consent();
          setConsent(true);
        }}
        onNo={() => nav('overview')}
      />
    );
  }

  const rep = reports.find((r) => r.id === chosen);
  const tabs: readonly [Tab, string][] = [
    ['compare', 'ai.tabCompare'],
    ['ask', 'ai.tabAsk'],
  ];
  let shown: ReactNode = null;
  if (rep) shown = tab === 'compare' ? <ListingCompareTab key="compare" rep={rep} /> : <AskTab key="ask" rep={rep} />;
  return (
    <div className="stack gap16">
      <Header />
      <div className="row gap12 wrap">
        <div className="tabs-pill grow" role="tablist">
          {tabs.map(([id, key]) => (
            <button key={id} type="button" role="tab" aria-selected={tab === id} className={tab === id ? 'on' : ''} onClick={() => setTab(id)}>
              {translate(key)}
            </button>
          ))}
        </div>
        <label className="row gap8">
          <span className="cap">{translate('ai.report')}</span>
          <select value={rep ? chosen : ''} onChange={(e) => setChosen(e.currentTarget.value)}>
            {!rep && <option value="">–</option>}
            {reports.map((r) => (
              <option key={r.id} value={r.id}>
                {`${format_date_time(r.createdAt)} · ${r.grade} ${r.score} · ${translate(`purpose.${r.purpose}`)}`}
              </option>
            ))}
          </select>
        </label>
      </div>
      <div className="row gap8 cap">
        <Icon name="lock" size={14} />
        {translate('ai.privacy')}
      </div>
      {shown}
    </div>
  );
}
