// The six hands-on tests, their page icons, and how an answer is shown.

import type { Tone } from '../../frame/theme/tones';
import type { IconName } from '../../frame/widgets';
import type { TestOutcome } from '../../shared/report';

export type TestId = 'display' | 'keyboard' | 'pointer' | 'speaker' | 'mic' | 'camera';

/** The standard order. */
export const TEST_IDS: readonly TestId[] = ['display', 'keyboard', 'pointer', 'speaker', 'mic', 'camera'];

export const test_icon: Readonly<Record<TestId, IconName>> = {
  display: 'display',
  keyboard: 'keyboard',
  pointer: 'pointer',
  speaker: 'speaker',
  mic: 'mic',
  camera: 'camera',
};

export const outcome_view: Readonly<Record<TestOutcome, { tone: Tone; key: string }>> = {
  pass: { tone: 'ok', key: 'st.pass' },
  fail: { tone: 'err', key: 'st.fail' },
  skip: { tone: 'na', key: 'st.skipped' },
  absent: { tone: 'na', key: 'st.absent' },
};
