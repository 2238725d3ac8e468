// The left column of a running check: the automatic readings, then the tests, each with its state.

import type { CSSProperties } from 'react';
import { translate } from '../../frame/i18n/translate';
import { Icon, type IconName } from '../../frame/widgets';
import type { TestId } from '../hands_on/test_ids';
import type { TestOutcome } from '../../shared/report';
import { AUTO_ITEMS, item_done, item_unread, type AutoItem, type Readings } from './check_flow';

/** How one line is drawn: its icon, the icon's colour, and the line's own look. */
interface Mark {
  icon: IconName;
  color?: string;
  line?: CSSProperties;
}

const DONE: Mark = { icon: 'check', color: 'var(--accent)' };
const WAITING: Mark = { icon: 'clock', line: { color: 'var(--muted)' } };
/** Neither good nor bad news: a test not tried, a reading that came back without an answer. */
const NEUTRAL: Mark = { icon: 'na', color: 'var(--muted)' };

function test_mark(answer: TestOutcome | undefined, current: boolean): Mark {
  if (answer === 'pass') return DONE;
  if (answer === 'fail') return { icon: 'err', color: 'var(--err)' };
  if (answer) return NEUTRAL;
  return current ? { icon: 'chev', line: { fontWeight: 700 } } : WAITING;
}

function item_mark(item: AutoItem, readings: Readings): Mark {
  if (!item_done(item, readings)) return WAITING;
  return item_unread(item, readings) ? NEUTRAL : DONE;
}

function Line({ mark, label, className = 'row gap8' }: { mark: Mark; label: string; className?: string }) {
  return (
    <div className={className} style={mark.line}>
      <Icon name={mark.icon} size={16} style={mark.color ? { color: mark.color } : undefined} />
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

/**
 * Beside the test it lists every line; above the test (a narrow window) its lines wrap, and once
 * the hands-on tests run the automatic lines fold into one count, so that the test keeps the room
 * (the style sheet decides, from the width of the check's page).
 */
export function ProgressColumn({ readings, tests, answers, step }: ProgressColumnProps) {
  const done = AUTO_ITEMS.filter((item) => item_done(item, readings)).length;
  const all_read = AUTO_ITEMS.every((item) => !item_unread(item, readings));
  return (
    <div className="flow-progress">
      <h3 className="h2">{translate('flow.bg')}</h3>
      {AUTO_ITEMS.map((item) => (
        <Line
          key={item}
          className="row gap8 flow-auto"
          mark={item_mark(item, readings)}
          label={translate(`flow.auto.${item}`)}
        />
      ))}
      <Line
        className="row gap8 flow-auto-count"
        mark={done < AUTO_ITEMS.length ? WAITING : all_read ? DONE : NEUTRAL}
        label={`${done}/${AUTO_ITEMS.length}`}
      />
      {tests.length > 0 && <h3 className="h2">{translate('flow.try')}</h3>}
      {tests.map((id, k) => (
        <Line key={id} mark={test_mark(answers[id], k === step)} label={translate(`t.${id}`)} />
      ))}
    </div>
  );
}
