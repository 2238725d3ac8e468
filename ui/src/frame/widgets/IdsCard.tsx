import { translate } from '../i18n/translate';
import type { DeviceIds } from '../records';
import { CardHead } from './CardHead';
import { IdentifierRow } from './IdentifierRow';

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

/** A device's identifiers in large type, each with a copy button, the serial and IMEIs with barcodes. */
export function IdsCard({ ids }: { ids: DeviceIds }) {
  const rows = id_rows(ids);
  if (rows.length === 0) return null;
  return (
    <section className="card soft stack gap12">
      <CardHead title={translate('stk.idsTitle')} />
      {rows.map((row, i) => (
        <IdentifierRow key={i} label={row.label} value={row.value} size={26} barcode={row.barcode} />
      ))}
    </section>
  );
}
