import { afterEach, describe, expect, it, vi } from 'vitest';
import { REPORTS_KEY } from './report_store';
import { newest_stored_report } from './stored_reports';

const REPORT = { id: 'ZR-2', createdAt: '2025-03-01T10:00:00.000Z', purpose: 'deep', grade: 'A', score: 95 };

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('newest_stored_report', () => {
  it.each([
    ['nothing stored', null, null],
    ['the newest first', JSON.stringify([REPORT, { ...REPORT, id: 'ZR-1' }]), REPORT],
    ['an empty list', '[]', null],
    ['text that is no JSON', '[{', null],
    ['an object instead of a list', JSON.stringify(REPORT), null],
    ['a first entry without grade and score', '[{"id":"ZR-3","createdAt":"2025-03-01T10:00:00.000Z"}]', null],
  ])('with %s', (_, stored, expected) => {
    if (stored !== null) localStorage.setItem(REPORTS_KEY, stored);
    expect(newest_stored_report()).toEqual(expected);
  });

  it('reads nothing from storage it may not read', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(newest_stored_report()).toBeNull();
  });
});
