import { translate } from '../i18n/translate';
import type { DeviceIds } from '../records';
import { Code128Barcode } from './Code128Barcode';
import { CopyButton } from './CopyButton';

interface IdRow {
  label: string;
  value: string;
  barcode: boolean;
}

/** The identifiers worth showing, in order; the serial and IMEIs with a barcode. */
export function id_rows(ids: DeviceIds): IdRow[] {
  const imei_label = (i: number) => (ids.imei.length > 1 ? `IMEI ${i + 1}` : 'IMEI');
  return [
    { label: translate('stk.colModelNo'), value: ids.model_number, barcode: false },
    { label: 'Serial', value: ids.serial, barcode: true },
    ...ids.imei.map((value, i) => ({ label: imei_label(i), value, barcode: true })),
    { label: 'MAC Wi-Fi', value: ids.wifi_mac, barcode: false },
    { label: 'MAC Bluetooth', value: ids.bt_mac, barcode: false },
  ].filter((row) => row.value !== '');
}

/** Below the label column: its 120 px and the row's 12 px gap. */
export const LABEL_INDENT = 132;

/** The face that identifiers are shown in, so look-alike characters stay apart. */
export const MONO_FONT = 'ui-monospace, Menlo, monospace';

const TITLE_STYLE = { textTransform: 'uppercase', letterSpacing: '0.06em' } as const;
const VALUE_STYLE = {
  fontFamily: MONO_FONT,
  fontSize: 26,
  fontWeight: 700,
  letterSpacing: '0.04em',
  wordBreak: 'break-all',
  userSelect: 'all',
  minWidth: 0,
} as const;

/** A device's identifiers in large type, each with a copy button, the serial and IMEIs with barcodes. */
export function IdsCard({ ids }: { ids: DeviceIds }) {
  const rows = id_rows(ids);
  if (rows.length === 0) return null;
  return (
    <section className="card soft stack gap12">
      <div className="cap" style={TITLE_STYLE}>
        {translate('stk.idsTitle')}
      </div>
      {rows.map((row, i) => (
        <div key={i} className="stack gap8">
          <div className="row gap12">
            <span className="muted" style={{ width: 120, flexShrink: 0 }}>
              {row.label}
            </span>
            <span className="grow" style={VALUE_STYLE}>
              {row.value}
            </span>
            <CopyButton text={row.value} />
          </div>
          {row.barcode && <Code128Barcode value={row.value} indent={LABEL_INDENT} />}
        </div>
      ))}
    </section>
  );
}
