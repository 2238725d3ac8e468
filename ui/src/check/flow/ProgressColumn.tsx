// The left column of a running check: the automatic readings, then the tests, each with its state.

import type { CSSProperties } from 'react';
import { translate } from '../../frame/i18n/translate';
import { Icon, type IconName } from '../../frame/widgets';
import type { TestId } from '../hands_on/test_ids';
import type { TestOutcome } from '../report';
import { AUTO_ITEMS, item_done, type Readings } from './check_flow';

const DONE = { icon: 'check', style: { color: 'var(--accent)' } } as const;
const WAITING = { icon: 'clock', style: { color: 'var(--muted)' } } as const;

function test_mark(answer: TestOutcome | undefined, current: boolean): { icon: IconName; style: CSSProperties } {
  if (answer === 'pass') return DONE;
  if (answer === 'fail') return { icon: 'err', style: { color: 'var(--err)' } };
  if (answer) return { icon: 'na', style: { color: 'var(--muted)' } };
  return current ? { icon: 'chev', style: { fontWeight: 700 } } : WAITING;
}

function Line({ icon, style, label }: { icon: IconName; style: CSSProperties; label: string }) {
  return (
    <div className="row gap8" style={style}>
      <Icon name={icon} size={16} />
      <span>{label}</span>
    </div>
  );
}

export interface ProgressColumnProps {
  readings: Readings;
  tests: readonly TestId[];
  answers: Readonly<Record<string, TestOutcome>>;
  step: number;
}

export function ProgressColumn({ readings, tests, answers, step }: ProgressColumnProps) {
  return (
    <div className="stack gap8" style={{ width: 230, flexShrink: 0, fontSize: 13 }}>
      <h3 className="h2">{translate('flow.bg')}</h3>
      {AUTO_ITEMS.map((item) => (
        <Line key={item} {...(item_done(item, readings) ? DONE : WAITING)} label={translate(`flow.auto.${item}`)} />
      ))}
      {tests.length > 0 && <h3 className="h2">{translate('flow.try')}</h3>}
      {tests.map((id, k) => (
        <Line key={id} {...test_mark(answers[id], k === step)} label={translate(`t.${id}`)} />
      ))}
    </div>
  );
}
