// The page history: a list of entries that is never empty, and the position of the shown one.

import type { PageId } from '../frame/nav/nav_groups';
import type { Report } from './report';

export type Purpose = 'deep' | 'buy' | 'sell';

export interface TestEntry {
  page: 'test';
  purpose: Purpose;
  reqCode?: string;
}

export interface ResultEntry {
  page: 'result';
  report: Report;
  /** How many older reports were dropped to make room when the check stored the report. */
  dropped?: number;
}

/** The assistant, on the report whose page asked for it. */
export interface AssistantEntry {
  page: 'assistant';
  reportId: string;
}

export interface PageEntry {
  page: PageId;
}

export type HistoryEntry = TestEntry | ResultEntry | AssistantEntry | PageEntry;

export interface History {
  entries: readonly HistoryEntry[];
  index: number;
}

export const first_history: History = { entries: [{ page: 'overview' }], index: 0 };

export const is_test_entry = (entry: HistoryEntry): entry is TestEntry => entry.page === 'test' && 'purpose' in entry;
export const is_result_entry = (entry: HistoryEntry): entry is ResultEntry =>
  entry.page === 'result' && 'report' in entry;
export const is_assistant_entry = (entry: HistoryEntry): entry is AssistantEntry =>
  entry.page === 'assistant' && 'reportId' in entry;

/** Drops what Forward could reach and appends the entry; the same page twice is two entries. */
export function go_to(history: History, entry: HistoryEntry): History {
  return { entries: [...history.entries.slice(0, history.index + 1), entry], index: history.index + 1 };
}

export const can_go_back = (history: History) => history.index > 0;
export const can_go_forward = (history: History) => history.index < history.entries.length - 1;

export function go_back(history: History): History {
  return can_go_back(history) ? { ...history, index: history.index - 1 } : history;
}

export function go_forward(history: History): History {
  return can_go_forward(history) ? { ...history, index: history.index + 1 } : history;
}

export function current_entry(history: History): HistoryEntry {
  return history.entries[history.index] ?? first_history.entries[0]!;
}
