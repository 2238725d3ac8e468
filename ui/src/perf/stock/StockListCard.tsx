import { useState } from 'react';
import { FIELD } from '../../frame/widgets/field';
import { translate } from '../../frame/i18n/translate';
import * as native from '../../frame/native_calls';
import { Icon } from '../../frame/widgets';
import { MONO_FONT } from '../../frame/widgets/IdentifierRow';
import { local_minute, stock_csv_document } from './stock_csv';
import { clear_stock, remove_stock_entry, stock_entry_matches, type StockChange, type StockEntry } from './stock_store';

export interface StockListCardProps {
  list: StockEntry[];
  setList: (list: StockEntry[]) => void;
}

/** The export's file name, dated by the local day. */
const export_name = (now: Date): string => `Pralix-kiem-kho-${now.toLocaleDateString('sv-SE')}.csv`;

const last_component = (path: string): string => path.split('/').filter(Boolean).pop() ?? path;

const CELL = { padding: '8px 6px', borderTop: '1px solid var(--line)', textAlign: 'left', verticalAlign: 'top' } as const;
const HEAD = { ...CELL, borderTop: 'none', fontWeight: 600, color: 'var(--muted)', whiteSpace: 'nowrap' } as const;
// An identifier is read and typed whole: it keeps to one line, and the table scrolls sideways in
// a narrow window while the model's name wraps.
const MONO = { fontFamily: MONO_FONT, fontSize: 13, whiteSpace: 'nowrap' } as const;
const MODEL = { ...CELL, minWidth: 140 } as const;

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
        <div style={{ overflowX: 'auto' }}>
          <table style={{ width: '100%', borderCollapse: 'collapse', fontSize: 13 }}>
            <thead>
              <tr>
                <th style={HEAD}>{translate('stk.colModel')}</th>
                <th style={HEAD}>Serial</th>
                <th style={HEAD}>IMEI</th>
                <th style={HEAD}>MAC Wi-Fi</th>
                <th style={HEAD}>{translate('stk.colTime')}</th>
                <th style={HEAD} />
              </tr>
            </thead>
            <tbody>
              {shown.map((entry) => (
                <tr key={entry.key}>
                  <td style={MODEL}>
                    <div style={{ fontWeight: 600 }}>{entry.model}</div>
                    {entry.ids.model_number && (
                      <div className="muted" style={{ ...MONO, fontSize: 12 }}>
                        {entry.ids.model_number}
                      </div>
                    )}
                  </td>
                  <td style={{ ...CELL, ...MONO }}>{entry.ids.serial}</td>
                  <td style={{ ...CELL, ...MONO }}>
                    {entry.ids.imei.map((imei, i) => (
                      <div key={i}>{imei}</div>
                    ))}
                  </td>
                  <td style={{ ...CELL, ...MONO }}>{entry.ids.wifi_mac}</td>
                  <td className="muted" style={{ ...CELL, whiteSpace: 'nowrap' }}>
                    {local_minute(entry.at)}
                  </td>
                  <td style={{ ...CELL, textAlign: 'right' }}>
                    <button
                      type="button"
                      className="btn"
                      style={{ minHeight: 28, padding: '2px 10px', fontSize: 12, whiteSpace: 'nowrap' }}
                      onClick={() => apply(remove_stock_entry(entry.key))}
                    >
                      {translate('stk.remove')}
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}
