// Every key pressed lights up on a map of the keyboard.

import { useEffect, useState, type CSSProperties } from 'react';
import { translate } from '../../frame/i18n/translate';
import { key_label, key_width, keyboard_rows, map_code, mapped_codes } from './keyboard_map';
import { TestBody, TestFooter, TestHeading, type Done } from './TestParts';

const KEY_MIN_WIDTH = 34;
const KEY_GAP = 6;
/** Every row is as wide as the longest one needs at least, so the rows line up. */
const MAP_MIN_WIDTH = Math.max(...keyboard_rows.map((row) => row.length * (KEY_MIN_WIDTH + KEY_GAP) - KEY_GAP));

/**
 * The map's panel: its side padding gives way (down to 4 px) before the keys would have to leave
 * the view, so that every key is in sight in the narrowest window. The check's page keeps room for
 * the whole panel (the style sheet's check layout).
 */
const PANEL_STYLE: CSSProperties = {
  display: 'flex',
  flexDirection: 'column',
  padding: `14px max(4px, min(14px, calc((100% - ${MAP_MIN_WIDTH + 2}px) / 2)))`,
  borderRadius: 14,
};

/** Rows 38 px high, lower in a low window down to 22 px. */
const ROW_STYLE: CSSProperties = { flex: '0 1 38px', minHeight: 22, gap: KEY_GAP, alignItems: 'stretch' };

const KEY_STYLE: CSSProperties = {
  minWidth: KEY_MIN_WIDTH,
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  borderRadius: 7,
  fontSize: 12,
  fontWeight: 600,
  border: '1px solid var(--line-2)',
};

function key_style(code: string, pressed: ReadonlySet<string>, last: string | null): CSSProperties {
  const shape = { ...KEY_STYLE, flex: key_width(code) };
  if (code === last) return { ...shape, background: 'var(--accent-fill)', color: '#fff', borderColor: 'var(--accent-fill)' };
  if (pressed.has(code)) return { ...shape, background: 'var(--accent-soft)', color: 'var(--accent)', borderColor: 'var(--accent-fill)' };
  return { ...shape, background: 'var(--surface)', color: 'var(--muted)' };
}

export function KeyboardTest({ mac, done }: { mac: boolean; done: Done }) {
  const [pressed, setPressed] = useState<ReadonlySet<string>>(new Set());
  const [last, setLast] = useState<string | null>(null);

  useEffect(() => {
    const on_key = (event: KeyboardEvent) => {
      // With Command or Control held the system's shortcut still works.
      if (!event.metaKey && !event.ctrlKey) event.preventDefault();
      const code = map_code(event.code);
      setLast(code);
      setPressed((old) => (old.has(code) ? old : new Set(old).add(code)));
    };
    window.addEventListener('keydown', on_key);
    return () => window.removeEventListener('keydown', on_key);
  }, []);

  const count = [...pressed].filter((code) => mapped_codes.has(code)).length;
  return (
    <TestBody>
      <TestHeading id="keyboard" />
      <div className="card test-area" style={PANEL_STYLE}>
        <div className="stack" style={{ gap: KEY_GAP, flex: '1 1 auto', minHeight: 0 }}>
          {keyboard_rows.map((row) => (
            <div key={row[0]} className="row" style={ROW_STYLE}>
              {row.map((code) => (
                <div key={code} data-code={code} style={key_style(code, pressed, last)}>
                  {key_label(code, mac)}
                </div>
              ))}
            </div>
          ))}
        </div>
      </div>
      <div>
        <span className="chip">{translate('t.keyboard.count', { k: count, n: mapped_codes.size })}</span>
      </div>
      <TestFooter done={done} passReady={count > 0} />
    </TestBody>
  );
}
