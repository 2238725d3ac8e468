// Left click, right click and scroll, each seen in one box.

import { useState, type PointerEvent } from 'react';
import { translate } from '../../frame/i18n/translate';
import { Icon } from '../../frame/widgets';
import { TestBody, TestFooter, TestHeading, type Done } from './TestParts';

type Gesture = 'left' | 'right' | 'scroll';
const GESTURES: readonly Gesture[] = ['left', 'right', 'scroll'];

export function PointerTest({ done }: { done: Done }) {
  const [seen, setSeen] = useState<ReadonlySet<Gesture>>(new Set());
  const mark = (gesture: Gesture) => setSeen((old) => (old.has(gesture) ? old : new Set(old).add(gesture)));
  const on_press = (event: PointerEvent) => {
    if (event.button === 0) mark('left');
    else if (event.button === 2) mark('right');
  };

  return (
    <TestBody>
      <TestHeading id="pointer" />
      <div className="row gap8 wrap">
        {GESTURES.map((gesture) => (
          <span key={gesture} className={seen.has(gesture) ? 'chip ok' : 'chip'}>
            {seen.has(gesture) && <Icon name="check" size={14} />}
            {translate(`t.pointer.${gesture}`)}
          </span>
        ))}
      </div>
      <div
        data-testid="pointer-area"
        className="stack test-area"
        onPointerDown={on_press}
        onContextMenu={(event) => {
          event.preventDefault();
          mark('right');
        }}
        onWheel={() => mark('scroll')}
        style={{
          flex: '0 1 220px',
          minHeight: 90,
          border: '2px dashed var(--line-2)',
          borderRadius: 16,
          alignItems: 'center',
          justifyContent: 'center',
          gap: 8,
          color: 'var(--muted)',
          userSelect: 'none',
          WebkitUserSelect: 'none',
        }}
      >
        <Icon name="pointer" size={28} />
        {translate('t.pointer.area')}
      </div>
      <TestFooter done={done} passReady={seen.size === GESTURES.length} />
    </TestBody>
  );
}
