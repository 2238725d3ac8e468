import { describe, expect, it } from 'vitest';
import failed_sheet from '../../../tests/fixtures/answers/fallbacks/hardware_details.json';
import { FALLBACK_DETAILS, type Deduction, type ScoreResult } from './report';

describe('FALLBACK_DETAILS', () => {
  it('is the sheet that hardware_details answers when its body fails', () => {
    expect(FALLBACK_DETAILS).toEqual(failed_sheet);
  });
});

describe('deductions and warnings', () => {
  it('leave the type check to refuse a key whose text the tables lack, or one of another family', () => {
    const known: Deduction[] = [{ key: 'iss.sipOff', points: 15 }];
    // @ts-expect-error a deduction without its "iss." text would show its raw key
    known.push({ key: 'iss.noSuchIssue', points: 5 });
    // @ts-expect-error a warning's text is no deduction's
    known.push({ key: 'res.tamper', points: 5 });
    const alerts: ScoreResult['alerts'] = ['res.tamper'];
    // @ts-expect-error a warning without its "res." text
    alerts.push('res.noSuchWarning');
    // @ts-expect-error a deduction's text is no warning's
    alerts.push('iss.sipOff');
    expect([known.length, alerts.length]).toEqual([3, 3]);
  });
});
