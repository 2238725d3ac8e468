// Geometry of the light line chart: a fixed space 600 units wide, series aligned at their newest
// values on the right edge.

export const CHART_WIDTH = 600;

export interface ChartSeries {
  values: number[];
  color: string;
}

export interface ChartGeometry {
  /** Heights of the three dashed guide lines. */
  grid: number[];
  /** The filled area under the first series, when that series is drawn. */
  area: { points: string; color: string } | null;
  lines: { points: string; color: string }[];
}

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
  let area: ChartGeometry['area'] = null;
  series.forEach((s, index) => {
    const { values, color } = s;
    if (values.length < 2) return;
    const line = points(values);
    if (index === 0) area = { points: `${line} ${CHART_WIDTH},${height} ${x(0, values.length)},${height}`, color };
    lines.push({ points: line, color });
  });
  return { grid: [0.25, 0.5, 0.75].map((f) => f * height), area, lines };
}
