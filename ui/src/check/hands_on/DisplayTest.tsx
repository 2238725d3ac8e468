// Full-screen colours, one after the other, to find dead pixels, lines and bleed.

import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { translate } from '../../frame/i18n/translate';
import { set_full_screen } from '../../frame/native_calls';
import { TestBody, TestFooter, TestHeading, type Done } from './TestParts';

export const DISPLAY_COLORS = ['#ffffff', '#000000', '#ff0000', '#00ff00', '#0000ff'] as const;

const coarse_pointer = () =>
  typeof window.matchMedia === 'function' && window.matchMedia('(pointer: coarse)').matches;

function ColorLayer({ index, onNext }: { index: number; onNext: () => void }) {
  const hint = translate('t.display.hint', { i: index + 1, n: DISPLAY_COLORS.length });
  return createPortal(
    <div
      data-testid="color-layer"
      onClick={onNext}
      style={{ position: 'fixed', inset: 0, zIndex: 10_000, background: DISPLAY_COLORS[index], cursor: 'pointer' }}
    >
      <div
        style={{
          position: 'absolute',
          bottom: 24,
          left: '50%',
          transform: 'translateX(-50%)',
          padding: '6px 14px',
          borderRadius: 999,
          background: 'rgba(0,0,0,.55)',
          color: '#fff',
          fontSize: 13,
          whiteSpace: 'nowrap',
        }}
      >
        {coarse_pointer() ? hint : `${hint} · Esc`}
      </div>
    </div>,
    document.body,
  );
}

export function DisplayTest({ done }: { done: Done }) {
  const [index, setIndex] = useState<number | null>(null);
  const [seen, setSeen] = useState(false);
  // Full screen was asked for and not yet left; leaving the test mid-sequence leaves it too.
  const full = useRef(false);

  const finish = () => {
    setIndex(null);
    setSeen(true);
    full.current = false;
    void set_full_screen(false);
  };
  const next = () => {
    if (index === null) return;
    if (index + 1 < DISPLAY_COLORS.length) setIndex(index + 1);
    else finish();
  };

  const start = async () => {
    if (full.current) return;
    full.current = true;
    await set_full_screen(true);
    if (full.current) setIndex(0);
  };

  useEffect(
    () => () => {
      if (!full.current) return;
      full.current = false;
      void set_full_screen(false);
    },
    [],
  );

  // While a colour is shown every key is the test's: Escape ends, any other key moves on.
  useEffect(() => {
    if (index === null) return undefined;
    const on_key = (event: KeyboardEvent) => {
      event.preventDefault();
      if (event.key === 'Escape') finish();
      else next();
    };
    window.addEventListener('keydown', on_key, true);
    return () => window.removeEventListener('keydown', on_key, true);
  });

  return (
    <TestBody>
      <TestHeading id="display" />
      <div className="row gap8">
        {DISPLAY_COLORS.map((color) => (
          <div
            key={color}
            style={{ width: 44, height: 44, borderRadius: 10, border: '1px solid var(--line-2)', background: color }}
          />
        ))}
      </div>
      <div>
        <button type="button" className="btn primary lg" onClick={() => void start()}>
          {translate(seen ? 't.display.again' : 't.display.start')}
        </button>
      </div>
      {seen && <div className="card soft">{translate('t.display.ask')}</div>}
      <TestFooter done={done} passReady={seen} absentAllowed={false} />
      {index !== null && <ColorLayer index={index} onNext={next} />}
    </TestBody>
  );
}
