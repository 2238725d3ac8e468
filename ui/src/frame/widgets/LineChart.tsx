import { memo } from 'react';
import { CHART_WIDTH, chart_grid, line_chart_geometry, type ChartSeries } from './line_chart';

export interface LineChartProps {
  series: ChartSeries[];
  max?: number;
  height?: number;
}

/** The dashed guide lines, drawn once for a chart's height. */
const Guides = memo(function Guides({ height }: { height: number }) {
  return chart_grid(height).map((y) => (
    <line
      key={y}
      x1={0}
      x2={CHART_WIDTH}
      y1={y}
      y2={y}
      stroke="var(--line)"
      strokeDasharray="3 5"
      vectorEffect="non-scaling-stroke"
    />
  ));
});

export function LineChart({ series, max, height = 120 }: LineChartProps) {
  const { lines } = line_chart_geometry(series, max, height);
  return (
    <svg
      viewBox={`0 0 ${CHART_WIDTH} ${height}`}
      preserveAspectRatio="none"
      width="100%"
      height={height}
      aria-hidden="true"
      style={{ display: 'block' }}
    >
      <Guides height={height} />
      {lines.map((line, i) => (
        <polyline
          key={i}
          points={line.points}
          fill={line.filled ? line.color : 'none'}
          fillOpacity={line.filled ? 0.12 : undefined}
          stroke={line.color}
          strokeWidth={2}
          strokeLinejoin="round"
          vectorEffect="non-scaling-stroke"
        />
      ))}
    </svg>
  );
}
