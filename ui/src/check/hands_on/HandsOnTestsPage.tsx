// Any hands-on test on its own; the answers stay on this page and go into no report.

import { useState } from 'react';
import { translate } from '../../frame/i18n/translate';
import { PageHeader } from '../../frame/nav/PageHeader';
import { Icon } from '../../frame/widgets';
import type { TestOutcome } from '../../shared/report';
import { HandsOnTest } from './HandsOnTest';
import { OutcomeChip } from './OutcomeChip';
import { TEST_IDS, test_icon, type TestId } from './test_ids';

export function HandsOnTestsPage({ mac }: { mac: boolean }) {
  const [answers, setAnswers] = useState<Partial<Record<TestId, TestOutcome>>>({});
  const [running, setRunning] = useState<TestId | null>(null);

  if (running) {
    return (
      <div className="stack gap16">
        <div>
          <button type="button" className="btn" onClick={() => setRunning(null)}>
            <Icon name="back" size={16} />
            {translate('ts.back')}
          </button>
        </div>
        <HandsOnTest
          id={running}
          mac={mac}
          done={(outcome) => {
            setAnswers((old) => ({ ...old, [running]: outcome }));
            setRunning(null);
          }}
        />
      </div>
    );
  }

  return (
    <div className="stack gap16">
      <PageHeader eyebrow={translate('ts.eyebrow')} title={translate('nav.tests')} />
      <div className="list">
        {TEST_IDS.map((id) => {
          const answer = answers[id];
          return (
            <div key={id} className="it">
              <div className="pico">
                <Icon name={test_icon[id]} size={16} />
              </div>
              <div className="grow">
                <div className="nm">{translate(`t.${id}`)}</div>
                <div className="sub">{translate(`uc.m.${id}`)}</div>
              </div>
              {answer && <OutcomeChip outcome={answer} />}
              <button type="button" className={answer ? 'btn' : 'btn primary'} onClick={() => setRunning(id)}>
                {translate(answer ? 'ts.again' : 'ts.run')}
              </button>
            </div>
          );
        })}
      </div>
      <p className="cap">{translate('ts.note')}</p>
    </div>
  );
}
