import { memo } from 'react';
import { translate } from '../frame/i18n/translate';
import { PageHeader } from '../frame/nav/PageHeader';
import type { ViewContext } from '../shared/view_context';
import { BatteryRuntimeCard } from '../perf/BatteryRuntimeCard';
import { BatteryHealthCard } from './BatteryHealthCard';

type BatteryPageProps = Pick<ViewContext, 'device' | 'deep' | 'mac'>;

const COLUMNS = { columns: '320px 2' } as const;

/**
 * The battery's health and its runtime test. It reads no live figures, so the overview's updates
 * above it leave it as it is.
 */
export const BatteryPage = memo(function BatteryPage({ device, deep, mac }: BatteryPageProps) {
  return (
    <div className="stack gap16">
      <PageHeader eyebrow={translate('bat.eyebrow')} title={translate('item.battery')} />
      <div className="masonry" style={COLUMNS}>
        <BatteryHealthCard device={device} deep={deep} mac={mac} />
        {device?.battery && <BatteryRuntimeCard />}
      </div>
    </div>
  );
});
