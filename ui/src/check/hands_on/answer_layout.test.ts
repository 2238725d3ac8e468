// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { answer_layout, type AnswerLayout } from './answer_layout';

// Skip, Device doesn't have this, Has issues, Passed; gaps of 8 px.
const FOUR = [70, 220, 130, 110];

describe('answer_layout', () => {
  it.each([
    [FOUR, 554, 'line'],
    [FOUR, 553, 'pairs'],
    // Two columns: the wider of Skip and Has issues beside the wider of the other two.
    [FOUR, 358, 'pairs'],
    [FOUR, 357, 'column'],
    [[70, 130, 110], 326, 'line'],
    // Three buttons never wrap two and one.
    [[70, 130, 110], 325, 'column'],
    [[70, 130, 110], 100, 'column'],
    [[90], 40, 'column'],
    [[], 0, 'line'],
  ] as [number[], number, AnswerLayout][])('%j in %d px lay out as %s', (widths, room, layout) => {
    expect(answer_layout(widths, room, 8)).toBe(layout);
  });
});
