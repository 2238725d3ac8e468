// Geometry of the light line chart: a fixed space 600 units wide, series aligned at their newest
// values on the right edge.

export const CHART_WIDTH = 600;

export interface ChartSeries {
  values: number[];
  color: string;
}

/** Heights of the three dashed guide lines of a chart `height` units high. */
export const chart_grid = (height: number) => [0.25, 0.5, 0.75].map((f) => f * height);

export interface ChartGeometry {
  /** One polyline per drawn series; the first series' also fills the area under it. */
  lines: { points: string; color: string; filled: boolean }[];
}

/** How far beyond the right edge and below the bottom the first series' line goes on, unseen. */
const BEYOND_RIGHT = 30;
const BELOW = 10;

const finite = (v: number) => (Number.isFinite(v) ? v : 0);

export function line_chart_geometry(series: ChartSeries[], max: number | undefined, height: number): ChartGeometry {
  const slots = Math.max(2, ...series.map((s) => s.values.length));
  const largest = Math.max(1, ...series.flatMap((s) => s.values.map(finite)));
  const top = max !== undefined && max > 0 ? max : 1.15 * largest;
  const y = (v: number) => (height - 2 - (Math.min(finite(v), top) / top) * (height - 6)).toFixed(1);
  const x = (i: number, length: number) => (((i + slots - length) / (slots - 1)) * CHART_WIDTH).toFixed(1);
  // A point inside a level run lies on the line between its neighbours, so it is left out: the
  // drawing is the same, and a level series (a rate at rest) keeps the same points from one
  // sample to the next, so it is not drawn again.
  const points = (values: number[]) => {
    const heights = values.map(y);
    const level = (i: number) => heights[i - 1] === heights[i] && heights[i] === heights[i + 1];
    return heights.flatMap((h, i) => (level(i) ? [] : [`${x(i, values.length)},${h}`])).join(' ');
  };

  const lines: ChartGeometry['lines'] = [];
  series.forEach(({ values, color }, index) => {
    if (values.length < 2) return;
    const line = points(values);
    if (index > 0) {
      lines.push({ points: line, color, filled: false });
      return;
    }
    // The first series fills the area under it with the same element: its line leaves the chart
    // to the right, runs back below the bottom and ends under its first point; the fill closes
    // the shape up to that point, the line itself is drawn only where it runs out of sight.
    const last = y(values[values.length - 1]!);
    const below = (height + BELOW).toFixed(1);
    const right = (CHART_WIDTH + BEYOND_RIGHT).toFixed(1);
    const around = `${right},${last} ${right},${below} ${x(0, values.length)},${below}`;
    lines.push({ points: `${line} ${around}`, color, filled: true });
  });
  return { lines };
}
