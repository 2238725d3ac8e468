import { describe, expect, it } from 'vitest';
import { chart_grid, line_chart_geometry } from './line_chart';

type Line = ReturnType<typeof line_chart_geometry>['lines'][number];
/** The points a line draws on the chart: a filled line's last three points run out of sight. */
const drawn = (line: Line) => line.points.split(' ').slice(0, line.filled ? -3 : undefined).join(' ');
const xs = (line: Line) => drawn(line).split(' ').map((p) => Number(p.split(',')[0]));
const ys = (line: Line) => drawn(line).split(' ').map((p) => Number(p.split(',')[1]));

describe('line_chart_geometry', () => {
  it('aligns a short series with the newest values of a long one at the right edge', () => {
    const long = Array.from({ length: 150 }, (_, i) => i % 7);
    const short = Array.from({ length: 10 }, (_, i) => i % 2);
    const { lines } = line_chart_geometry(
      [
        { values: long, color: 'a' },
        { values: short, color: 'b' },
      ],
      undefined,
      120,
    );
    const longX = xs(lines[0]!);
    const shortX = xs(lines[1]!);
    expect(longX[0]).toBe(0);
    expect(longX.at(-1)).toBe(600);
    expect(shortX).toEqual(longX.slice(-10));
  });

  it.each([
    // values, max, height, expected ys
    [[0, 0], undefined, 120, [118, 118]],
    [[0, 0.5], undefined, 120, [118, 68.4]],
    [[0, 50, 100], 100, 100, [98, 51, 4]],
    [[130, 100], 100, 120, [4, 4]],
    [[-10], undefined, 120, []],
    [[-10, 0], 100, 106, [114, 104]],
    [[0, 10], 0, 120, [118, 18.9]],
  ] as [number[], number | undefined, number, number[]][])('%j with max %s in %d units high', (values, max, height, expected) => {
    const { lines } = line_chart_geometry([{ values, color: 'c' }], max, height);
    expect(lines.length ? ys(lines[0]!) : []).toEqual(expected);
  });

  it('writes points with one decimal', () => {
    const { lines } = line_chart_geometry([{ values: [1, 2, 3], color: 'c' }], 3, 100);
    expect(lines[0]!.points).toBe('0.0,66.7 300.0,35.3 600.0,4.0 630.0,4.0 630.0,110.0 0.0,110.0');
  });

  it('draws a level run by its ends, so a level series keeps its points as it grows', () => {
    const line = (values: number[]) => drawn(line_chart_geometry([{ values, color: 'c' }], 4, 100).lines[0]!);
    expect(line([0, 1, 1, 1, 2])).toBe('0.0,98.0 150.0,74.5 450.0,74.5 600.0,51.0');
    expect(line([0, 0])).toBe('0.0,98.0 600.0,98.0');
    expect(line(Array.from({ length: 37 }, () => 0))).toBe(line([0, 0]));
    // Levels are judged as drawn: values a tenth of a unit apart on the chart are one level.
    expect(line([1, 1.001, 1, 3])).toBe('0.0,74.5 400.0,74.5 600.0,27.5');
  });

  it('fills under the first drawn series only, returning out of sight below the chart', () => {
    const { lines } = line_chart_geometry(
      [
        { values: [1], color: 'lonely' },
        { values: [1, 2], color: 'first' },
        { values: [2, 1], color: 'second' },
        { values: [2, 1, 1], color: 'longer' },
      ],
      2,
      50,
    );
    expect(lines.map((l) => [l.color, l.filled])).toEqual([
      ['first', false],
      ['second', false],
      ['longer', false],
    ]);
    const shorter = line_chart_geometry(
      [
        { values: [1, 2], color: 'first' },
        { values: [2, 1, 1], color: 'longer' },
      ],
      2,
      50,
    ).lines;
    // Beyond the right edge at the last height, down below the bottom, back under the first point:
    // the fill closes the shape up to that point without a line there.
    expect(shorter[0]).toEqual({ points: '300.0,26.0 600.0,4.0 630.0,4.0 630.0,60.0 300.0,60.0', color: 'first', filled: true });
    expect(shorter[1]!.filled).toBe(false);
  });

  it('puts the three guide lines at a quarter, half and three quarters', () => {
    expect(chart_grid(120)).toEqual([30, 60, 90]);
  });
});
