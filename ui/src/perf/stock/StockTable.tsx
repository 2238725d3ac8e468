import { useEffect, useRef, useState, type RefObject } from 'react';
import { translate } from '../../frame/i18n/translate';
import { local_minute } from './stock_csv';
import type { StockEntry } from './stock_store';

/**
 * Rows drawn at first, and added each time the end of the drawn ones comes into view: a shop's
 * list of thousands would otherwise cost seconds to lay out whenever the page opens or a search
 * is cleared, for rows far out of sight.
 */
export const ROWS_AT_ONCE = 100;

const can_observe = () => typeof IntersectionObserver !== 'undefined';

/**
 * How many of `count` rows to draw: a first lot, and one more whenever `end` (below the drawn
 * rows) shows; all of them where the browser has no intersection observer. An observer made
 * afresh for each lot reports at once whether the end still shows once the new rows are laid
 * out, so that a tall window fills, and a short one draws no more than it shows.
 */
function use_rows_in_reach(count: number, end: RefObject<Element | null>): number {
  const [drawn, setDrawn] = useState(ROWS_AT_ONCE);
  useEffect(() => {
    const element = end.current;
    if (drawn >= count || !element || !can_observe()) return undefined;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) setDrawn((n) => n + ROWS_AT_ONCE);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [drawn, count, end]);
  return can_observe() ? drawn : count;
}

export interface StockTableProps {
  entries: readonly StockEntry[];
  onRemove: (key: string) => void;
}

function StockRow({ entry, onRemove }: { entry: StockEntry; onRemove: (key: string) => void }) {
  const { ids } = entry;
  return (
    <tr>
      <td className="stock-model">
        <div className="bold">{entry.model}</div>
        {ids.model_number && <div className="muted stock-id stock-model-no">{ids.model_number}</div>}
      </td>
      <td className="stock-id">{ids.serial}</td>
      <td className="stock-id">
        {ids.imei.map((imei, i) => (
          <div key={i}>{imei}</div>
        ))}
        <div className="stock-mac-below">{ids.wifi_mac}</div>
      </td>
      <td className="stock-id stock-mac">{ids.wifi_mac}</td>
      <td>
        <div className="stock-time">
          <span className="muted nowrap">{local_minute(entry.at)}</span>
          <button type="button" className="btn" onClick={() => onRemove(entry.key)}>
            {translate('stk.remove')}
          </button>
        </div>
      </td>
    </tr>
  );
}

/**
 * The entries as a table of model, serial, IMEIs, Wi-Fi MAC, and the time with a remove button
 * at the end of its line. In a narrow window the MAC goes under the IMEIs and the button under
 * the time, so that both stay in sight.
 */
export function StockTable({ entries, onRemove }: StockTableProps) {
  const end = useRef<HTMLDivElement>(null);
  const drawn = use_rows_in_reach(entries.length, end);

  return (
    <div className="stock-list">
      <table>
        <thead>
          <tr>
            <th>{translate('stk.colModel')}</th>
            <th>Serial</th>
            <th>
              IMEI<div className="stock-mac-below">MAC Wi-Fi</div>
            </th>
            <th className="stock-mac">MAC Wi-Fi</th>
            <th>{translate('stk.colTime')}</th>
          </tr>
        </thead>
        <tbody>
          {entries.slice(0, drawn).map((entry) => (
            <StockRow key={entry.key} entry={entry} onRemove={onRemove} />
          ))}
        </tbody>
      </table>
      <div ref={end} className="stock-more" />
    </div>
  );
}
