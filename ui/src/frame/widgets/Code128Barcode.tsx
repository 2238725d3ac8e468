import { code128_pattern, QUIET_ZONE } from './code128';

export interface Code128BarcodeProps {
  value: string;
  /** Bar height in pixels. */
  h?: number;
  /** Space before the barcode, in pixels, given up first where the box is too narrow. */
  indent?: number;
}

/** Pixels a module: a scanner reading the screen needs about 1.5 device pixels a module. */
const MODULE_PX = 2;

/**
 * The value as a Code 128 barcode, two pixels a module however long it is, in a box of its own:
 * where the box is narrower than the indent and the barcode, the indent shrinks first, and then
 * the box scrolls sideways rather than the page. Nothing for a value it cannot encode.
 */
export function Code128Barcode({ value, h = 46, indent = 0 }: Code128BarcodeProps) {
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
    <div className="barcode-box" style={{ display: 'flex', overflowX: 'auto', overflowY: 'hidden' }}>
      {indent > 0 && <span aria-hidden="true" style={{ flex: `0 1 ${indent}px`, minWidth: 0 }} />}
      <svg
        role="img"
        aria-label={value}
        viewBox={`0 0 ${width} ${h}`}
        preserveAspectRatio="none"
        shapeRendering="crispEdges"
        style={{
          display: 'block',
          flex: 'none',
          width: MODULE_PX * width,
          height: h,
          background: '#fff',
          borderRadius: 4,
        }}
      >
        {bars.map((bar) => (
          <rect key={bar.x} x={bar.x} y={0} width={bar.w} height={h} fill="#000" />
        ))}
      </svg>
    </div>
  );
}
