import { code128_pattern, QUIET_ZONE } from './code128';

export interface Code128BarcodeProps {
  value: string;
  /** Bar height in pixels. */
  h?: number;
}

/** Widest the barcode is drawn, in pixels (two pixels a module up to there). */
const MAX_WIDTH = 360;

/** The value as a Code 128 barcode; nothing for a value it cannot encode. */
export function Code128Barcode({ value, h = 46 }: Code128BarcodeProps) {
  const pattern = code128_pattern(value);
  if (pattern === null) return null;
  const bars: { x: number; w: number }[] = [];
  let x = QUIET_ZONE;
  for (let i = 0; i < pattern.length; i++) {
    const w = Number(pattern[i]);
    if (i % 2 === 0) bars.push({ x, w });
    x += w;
  }
  const width = x + QUIET_ZONE;
  return (
    <svg
      role="img"
      aria-label={value}
      viewBox={`0 0 ${width} ${h}`}
      preserveAspectRatio="none"
      shapeRendering="crispEdges"
      style={{
        display: 'block',
        width: Math.min(2 * width, MAX_WIDTH),
        maxWidth: '100%',
        height: h,
        background: '#fff',
        borderRadius: 4,
      }}
    >
      {bars.map((bar) => (
        <rect key={bar.x} x={bar.x} y={0} width={bar.w} height={h} fill="#000" />
      ))}
    </svg>
  );
}
