import { useEffect, useRef, useState } from 'react';
import { check_status_view } from '../../shared/check_status_view';
import { format_number, translate } from '../../frame/i18n/translate';
import * as native from '../../frame/native_calls';
import type { DeviceIds, DeviceInfo, SecurityCheck } from '../../frame/records';
import { Icon } from '../../frame/widgets';
import { IdsCard } from '../../frame/widgets/IdsCard';
import { stock_csv_header, stock_csv_row, stock_row_key } from './stock_csv';
import { add_stock_entries, stock_key, type StockEntry } from './stock_store';

export interface ThisMachineStockCardProps {
  device: DeviceInfo;
  checks: SecurityCheck[] | null;
  setList: (list: StockEntry[]) => void;
}

/**
 * What the last press did: nothing to add it by, not stored on this computer, or added, and the
 * stick file written (its path), refused for its size, not written although a stick was
 * announced, or no stick at all.
 */
type Outcome =
  | { kind: 'no_ids' }
  | { kind: 'not_stored' }
  | { kind: 'added'; path: string | null; too_large: boolean; announced: boolean };

/** The line that tells what a press that added the entry did on the stick. */
function added_text(outcome: Extract<Outcome, { kind: 'added' }>): string {
  if (outcome.path) return translate('stk.addedUsb', { f: stick_file(outcome.path) });
  if (outcome.too_large) return translate('stk.usbTooLarge');
  return translate(outcome.announced ? 'stk.addedNotUsb' : 'stk.added');
}

/** The volume and file name of a path on a stick, as "STICK/Pralix-kiem-kho.csv". */
const stick_file = (path: string): string => path.split('/').filter(Boolean).slice(-2).join('/');

/** The parts of the machine named under its model: system, processor, memory, disk, battery. */
function machine_caption(device: DeviceInfo): string {
  const disk = device.disks[0];
  return [
    `${device.os_name} ${device.os_version}`.trim(),
    device.cpu,
    device.ram_gb > 0 ? `RAM ${format_number(device.ram_gb)} GB` : '',
    disk ? `${format_number(disk.total_gb)} GB` : '',
    device.battery ? `${translate('item.battery')} ${format_number(device.battery.health_pct)}%` : '',
  ]
    .filter(Boolean)
    .join(' · ');
}

/** A lock or management state that a buyer of this machine must know about. */
const is_warning = (check: SecurityCheck): boolean =>
  (check.id === 'activation_lock' && check.status === 'detected') ||
  (check.id === 'mdm' && (check.status === 'on' || check.status === 'detected' || check.status === 'warn'));

/** This computer: its summary, a button that adds it to the inventory (and the stick's file), and its ids. */
export function ThisMachineStockCard({ device, checks, setList }: ThisMachineStockCardProps) {
  const [ids, setIds] = useState<DeviceIds | null>(null);
  const [stickPath, setStickPath] = useState<string | null>(null);
  const [outcome, setOutcome] = useState<Outcome | null>(null);
  const showing = useRef(true);

  useEffect(() => {
    showing.current = true;
    native.this_ids().then(
      (ids) => showing.current && setIds(ids),
      () => {},
    );
    native.usb_stock_file().then(
      (path) => showing.current && path !== null && path !== '' && setStickPath(path),
      () => {},
    );
    return () => {
      showing.current = false;
    };
  }, []);

  const add = async () => {
    if (!ids) return;
    const key = stock_key(ids);
    // Nothing to tell this machine apart by: no entry, and no row on the stick.
    if (key === '') {
      setOutcome({ kind: 'no_ids' });
      return;
    }
    const { list, stored } = add_stock_entries([
      {
        model: device.model,
        os: `${device.os_name} ${device.os_version}`.trim(),
        storage_gb: device.disks[0]?.total_gb ?? null,
        battery_pct: device.battery?.health_pct ?? null,
        ids,
      },
    ]);
    setList(list);
    // The stick's file and the list below hold the same machines: a row the list could not take
    // is not written to the stick either.
    if (!stored) {
      setOutcome({ kind: 'not_stored' });
      return;
    }
    // A stick announced before the press must be written to, or the page says that it was not.
    const announced = stickPath !== null;
    const added = list.find((entry) => entry.key === key);
    const written = added
      ? await native.usb_stock_add(stock_row_key(added), stock_csv_header(), stock_csv_row(added)).catch(() => null)
      : null;
    const path = written?.path ?? null;
    if (!showing.current) return;
    setOutcome({ kind: 'added', path, too_large: written?.too_large === true, announced });
    if (path) setStickPath(path);
  };

  const missed_stick = outcome?.kind === 'added' && outcome.path === null && (outcome.announced || outcome.too_large);
  const mac = device.platform === 'macos';
  const warnings = (checks ?? []).filter(is_warning).map((check) => check_status_view(check, mac));
  return (
    <>
      <section className="card stack gap12">
        <div className="row gap12" style={{ alignItems: 'flex-start' }}>
          <Icon name="laptop" size={20} />
          <div className="grow stack gap4" style={{ minWidth: 0 }}>
            <b style={{ fontSize: 20 }}>{device.model}</b>
            <span className="cap">{machine_caption(device)}</span>
          </div>
        </div>
        {warnings.map((view) => (
          <div key={view.label} className="card warn row gap8">
            <Icon name="warn" size={16} />
            {`${view.label}: ${view.text}`}
          </div>
        ))}
        <div>
          <button type="button" className="btn primary" disabled={!ids} onClick={add}>
            <Icon name="check" size={18} />
            {translate('stk.addThis')}
          </button>
        </div>
        {(outcome?.kind === 'no_ids' || outcome?.kind === 'not_stored') && (
          <div className="card warn row gap8" role="status">
            <Icon name="warn" size={16} />
            {translate(outcome.kind === 'no_ids' ? 'stk.noIds' : 'stk.notStored')}
          </div>
        )}
        {outcome?.kind === 'added' && (
          <div className={`card row gap8 ${missed_stick ? 'warn' : 'soft'}`} role="status">
            <Icon name={missed_stick ? 'warn' : 'check'} size={16} />
            {added_text(outcome)}
          </div>
        )}
        {!outcome && (
          <div className="cap">
            {stickPath ? translate('stk.usbOn', { f: stick_file(stickPath) }) : translate('stk.usbOff')}
          </div>
        )}
      </section>
      {ids && <IdsCard ids={ids} />}
    </>
  );
}
