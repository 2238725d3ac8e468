import { CHART_WIDTH, line_chart_geometry, type ChartSeries } from './line_chart';

export interface LineChartProps {
  series: ChartSeries[];
  max?: number;
  height?: number;
}

export function LineChart({ series, max, height = 120 }: LineChartProps) {
  const { grid, area, lines } = line_chart_geometry(series, max, height);
  return (
    <svg
      viewBox={`0 0 ${CHART_WIDTH} ${height}`}
      preserveAspectRatio="none"
      width="100%"
      height={height}
      aria-hidden="true"
      style={{ display: 'block' }}
    >
      {grid.map((y) => (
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
      ))}
      {area && <polygon points={area.points} fill={area.color} fillOpacity={0.12} stroke="none" />}
      {lines.map((line, i) => (
        <polyline
          key={i}
          points={line.points}
          fill="none"
          stroke={line.color}
          strokeWidth={2}
          strokeLinejoin="round"
          vectorEffect="non-scaling-stroke"
        />
      ))}
    </svg>
  );
}
