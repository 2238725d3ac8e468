import { describe, expect, it } from 'vitest';
import failed_sheet from '../../../tests/fixtures/answers/fallbacks/hardware_details.json';
import { FALLBACK_DETAILS } from './report';

describe('FALLBACK_DETAILS', () => {
  it('is the sheet that hardware_details answers when its body fails', () => {
    expect(FALLBACK_DETAILS).toEqual(failed_sheet);
  });
});
