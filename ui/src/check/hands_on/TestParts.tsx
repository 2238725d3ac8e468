// The heading and the answer buttons that every hands-on test shares.

import { useRef, type ReactNode } from 'react';
import { translate } from '../../frame/i18n/translate';
import { Icon } from '../../frame/widgets';
import type { TestOutcome } from '../../shared/report';
import { use_answer_layout } from './answer_layout';
import type { TestId } from './test_ids';

export type Done = (outcome: TestOutcome) => void;

/**
 * The frame of every test: in a running check it takes the height left, and its `test-area`
 * (a picture, a map, a box) gives way so that the question and the answers stay in view.
 */
export function TestBody({ children }: { children: ReactNode }) {
  return <div className="stack gap16 hands-on">{children}</div>;
}

export function TestHeading({ id }: { id: TestId }) {
  return (
    <div>
      <h2 className="h1" style={{ fontSize: 24 }}>
        {translate(`t.${id}.title`)}
      </h2>
      <p className="muted">{translate(`t.${id}.sub`)}</p>
    </div>
  );
}

export interface TestFooterProps {
  done: Done;
  passReady?: boolean;
  absentAllowed?: boolean;
}

export function TestFooter({ done, passReady = true, absentAllowed = true }: TestFooterProps) {
  const box = useRef<HTMLDivElement>(null);
  const layout = use_answer_layout(box);
  return (
    <div ref={box} className={`answers ${layout}`}>
      <button type="button" className="btn" onClick={() => done('skip')}>
        {translate('flow.skip')}
      </button>
      {absentAllowed && (
        <button type="button" className="btn" onClick={() => done('absent')}>
          {translate('flow.absent')}
        </button>
      )}
      <button type="button" className="btn" style={{ color: 'var(--err)' }} onClick={() => done('fail')}>
        <Icon name="err" size={16} />
        {translate('flow.fail')}
      </button>
      <button type="button" className="btn primary" disabled={!passReady} onClick={() => done('pass')}>
        <Icon name="check" size={16} />
        {translate('flow.pass')}
      </button>
    </div>
  );
}
