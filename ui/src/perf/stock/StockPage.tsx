import { useState } from 'react';
import { translate } from '../../frame/i18n/translate';
import { PageHeader } from '../../frame/nav/PageHeader';
import type { ViewContext } from '../../shared/view_context';
import { StockListCard } from './StockListCard';
import { load_stock } from './stock_store';
import { ThisMachineStockCard } from './ThisMachineStockCard';

type StockPageProps = Pick<ViewContext, 'device' | 'checks'>;

/** The inventory: this computer with its ids, and the list of every device examined here. */
export function StockPage({ device, checks }: StockPageProps) {
  const [list, setList] = useState(load_stock);
  return (
    <div className="stack gap16">
      <PageHeader eyebrow={translate('stk.eyebrow')} title={translate('nav.stock')} />
      {device && <ThisMachineStockCard device={device} checks={checks} setList={setList} />}
      <StockListCard list={list} setList={setList} />
    </div>
  );
}
