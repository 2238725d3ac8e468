import { useState } from 'react';
import { FIELD } from '../../frame/widgets/field';
import { translate } from '../../frame/i18n/translate';
import * as native from '../../frame/native_calls';
import { Icon } from '../../frame/widgets';
import { stock_csv_document } from './stock_csv';
import { StockTable } from './StockTable';
import { clear_stock, remove_stock_entry, stock_entry_matches, type StockChange, type StockEntry } from './stock_store';

export interface StockListCardProps {
  list: StockEntry[];
  setList: (list: StockEntry[]) => void;
}

/** The export's file name, dated by the local day. */
const export_name = (now: Date): string => `Pralix-kiem-kho-${now.toLocaleDateString('sv-SE')}.csv`;

const last_component = (path: string): string => path.split('/').filter(Boolean).pop() ?? path;

/** The last export: none yet, saved at a path, or refused. */
type Saved = { path: string | null } | null;

/** The inventory list with its search, export to Downloads, removal and two-step clearing. */
export function StockListCard({ list, setList }: StockListCardProps) {
  const [query, setQuery] = useState('');
  const [saved, setSaved] = useState<Saved>(null);
  const [clearing, setClearing] = useState(false);
  const [unchanged, setUnchanged] = useState(false);
  const shown = list.filter((entry) => stock_entry_matches(entry, query));

  // The list shows what is stored; a change that could not be written says so.
  const apply = ({ list, stored }: StockChange) => {
    setList(list);
    setUnchanged(!stored);
  };

  const export_csv = async () => {
    const answer = await native.save_to_downloads(export_name(new Date()), stock_csv_document(shown));
    setSaved({ path: typeof answer === 'string' && answer !== '' ? answer : null });
  };

  const clear = () => {
    if (!clearing) {
      setClearing(true);
      return;
    }
    apply(clear_stock());
    setClearing(false);
  };

  return (
    <section className="card stack gap12">
      <div className="row gap8 wrap">
        <b className="grow" style={{ fontSize: 18 }}>
          {translate('stk.title', { n: list.length })}
        </b>
        <button type="button" className="btn primary" disabled={shown.length === 0} onClick={export_csv}>
          <Icon name="report" size={16} />
          {translate('stk.export')}
        </button>
        {list.length > 0 && (
          <button type="button" className="btn" style={{ color: 'var(--err)' }} onClick={clear}>
            {translate(clearing ? 'stk.clearSure' : 'stk.clear')}
          </button>
        )}
      </div>
      <div className="cap">{translate('stk.sub')}</div>
      {saved?.path && (
        <div className="card soft row gap8 wrap" role="status">
          <Icon name="check" size={16} />
          <span className="grow" style={{ overflowWrap: 'anywhere' }}>
            {translate('stk.saved', { f: last_component(saved.path) })}
          </span>
          <button type="button" className="btn" onClick={() => saved.path && native.reveal_file(saved.path).catch(() => {})}>
            {translate('stk.reveal')}
          </button>
        </div>
      )}
      {unchanged && (
        <div className="card warn row gap8" role="status">
          <Icon name="warn" size={16} />
          {translate('stk.notChanged')}
        </div>
      )}
      {saved && !saved.path && (
        <div className="card warn row gap8" role="status">
          <Icon name="warn" size={16} />
          {translate('stk.notSaved')}
        </div>
      )}
      {list.length > 0 ? (
        <input
          type="search"
          style={FIELD}
          value={query}
          placeholder={translate('stk.search')}
          aria-label={translate('stk.search')}
          onChange={(event) => setQuery(event.target.value)}
        />
      ) : (
        <div className="muted">{translate('stk.empty')}</div>
      )}
      {shown.length > 0 && (
        // A new search starts again from the first rows.
        <StockTable key={query} entries={shown} onRemove={(key) => apply(remove_stock_entry(key))} />
      )}
    </section>
  );
}
