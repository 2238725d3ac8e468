import { translate } from '../../frame/i18n/translate';
import type { TestOutcome } from '../../shared/report';
import { outcome_view } from './test_ids';

/** An answer in its tone. */
export function OutcomeChip({ outcome }: { outcome: TestOutcome }) {
  const { tone, key } = outcome_view[outcome];
  return <span className={`st ${tone}`}>{translate(key)}</span>;
}
