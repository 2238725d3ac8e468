// A running guided check: the automatic readings, the hands-on tests one at a time, the purpose
// question of a "my device" check, and the report handed to the root at the end.

import { useEffect, useRef, useState } from 'react';
import { translate } from '../../frame/i18n/translate';
import type { DeepInfo, DeviceInfo } from '../../frame/records';
import type { Purpose } from '../../shared/history';
import { HandsOnTest } from '../hands_on/HandsOnTest';
import type { Report, TestOutcome } from '../../shared/report';
import { AutoPhase } from './AutoPhase';
import { assemble_report, is_settled, move_at, step_counter, test_list } from './check_flow';
import { FlowProgressBar } from './FlowProgressBar';
import { ProgressColumn } from './ProgressColumn';
import { PurposeQuestion } from './PurposeQuestion';
import { use_check_readings } from './use_check_readings';

/** The pause between the last reading and the first test. */
export const TESTS_AFTER_MS = 900;

export interface CheckFlowPageProps {
  device: DeviceInfo;
  /** The root's deep record. */
  deep: DeepInfo | null;
  purpose: Purpose;
  reqCode?: string;
  onFinish: (report: Report) => void;
  onCancel: () => void;
}

export function CheckFlowPage({ device, deep, purpose, reqCode, onFinish, onCancel }: CheckFlowPageProps) {
  const readings = use_check_readings(deep);
  const tests = test_list(readings.details);
  const [step, setStep] = useState(-1);
  const [answers, setAnswers] = useState<Record<string, TestOutcome>>({});
  // The step whose answer is awaited, and whether the report went out: one answer per test and one
  // report per check, however fast the clicks come.
  const at = useRef(-1);
  const finished = useRef(false);

  const finish = (chosen: Purpose, manual: Record<string, TestOutcome>) => {
    if (finished.current) return;
    finished.current = true;
    onFinish(assemble_report({ purpose: chosen, device, readings, manual, reqCode }));
  };

  const move_to = (k: number, manual: Record<string, TestOutcome>) => {
    at.current = k;
    if (move_at(k, tests.length, purpose) === 'finish') finish(purpose, manual);
    else setStep(k);
  };

  // Settled means the hardware sheet is in, so the test list this timer sees is the final one.
  const settled = is_settled(readings);
  useEffect(() => {
    if (!settled || step !== -1) return undefined;
    const timer = setTimeout(() => move_to(0, {}), TESTS_AFTER_MS);
    return () => clearTimeout(timer);
  }, [settled, step]);

  const answer = (k: number) => (outcome: TestOutcome) => {
    if (at.current !== k) return;
    const manual = { ...answers, [tests[k]!]: outcome };
    setAnswers(manual);
    move_to(k + 1, manual);
  };

  const counter = step_counter(tests.length, step, purpose);
  const current = step >= 0 ? tests[step] : undefined;
  return (
    // While a hands-on test runs, the page takes the window's height and the test fits into it.
    <div className={step < 0 ? 'flow' : current ? 'flow testing fit' : 'flow testing'}>
      <div className="flow-body">
        <ProgressColumn readings={readings} tests={tests} answers={answers} step={step} />
        <div className="flow-main stack gap16">
          <div className="stack gap8">
            <div className="row gap12">
              <strong className="grow" data-testid="flow-step">
                {translate('flow.step', { i: counter.i, n: counter.n })} · {translate('flow.left', { m: counter.minutes })}
              </strong>
              <button type="button" className="btn ghost" style={{ minHeight: 0, padding: 0 }} onClick={onCancel}>
                {translate('flow.stop')}
              </button>
            </div>
            <FlowProgressBar value={counter.value} />
          </div>
          {step < 0 && <AutoPhase readings={readings} />}
          {current && <HandsOnTest key={step} id={current} mac={device.platform === 'macos'} done={answer(step)} />}
          {step >= 0 && !current && <PurposeQuestion onChoose={(chosen) => finish(chosen, answers)} />}
        </div>
      </div>
    </div>
  );
}
