import { translate } from '../../frame/i18n/translate';
import { PageHeader } from '../../frame/nav/PageHeader';
import type { ViewContext } from '../../shared/view_context';
import { GluedText } from '../../frame/widgets';
import { BuyerRequestCard } from './BuyerRequestCard';
import { SellerLookupCard } from './SellerLookupCard';

export type RemoteCheckPageProps = Pick<ViewContext, 'start' | 'device'>;

const STEPS = ['rm.how1', 'rm.how2', 'rm.how3', 'rm.how4'];

/** A check between a buyer who is away and the seller who runs it: both sides on one page. */
export function RemoteCheckPage({ start, device }: RemoteCheckPageProps) {
  return (
    <div className="stack gap16">
      <PageHeader eyebrow={translate('rm.eyebrow')} title={translate('nav.remote')} />
      <div
        style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(340px, 1fr))', gap: 14, alignItems: 'start' }}
      >
        <BuyerRequestCard />
        <SellerLookupCard onStart={(code) => start('buy', code)} ready={device !== null} />
      </div>
      <section className="card stack gap8">
        <h2 className="h2">{translate('rm.howTitle')}</h2>
        {STEPS.map((key, i) => (
          <div key={key}>{`${i + 1}. ${translate(key)}`}</div>
        ))}
      </section>
      <div className="cap">
        <GluedText text={translate('rm.note')} />
      </div>
    </div>
  );
}
