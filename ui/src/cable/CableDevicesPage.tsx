import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { translate } from '../frame/i18n/translate';
import * as native from '../frame/native_calls';
import { PageHeader } from '../frame/nav/PageHeader';
import type { ViewContext } from '../shared/view_context';
import { Icon } from '../frame/widgets';
import { add_stock_entries, load_stock } from '../perf/stock/stock_store';
import { AndroidDeviceCard } from './AndroidDeviceCard';
import { build_android_report, build_ios_report, cable_stock_entries } from './cable_reports';
import type { AndroidDevice, IosDevice } from '../frame/records';
import { IosDeviceCard } from './IosDeviceCard';

export interface CableDevicesPageProps extends Pick<ViewContext, 'finish' | 'nav'> {
  /** The headsets page: Meta Quest headsets only, and no iPhone reading. */
  vr?: boolean;
  /** This computer runs Linux, where the daemon that reaches iPhones comes as a package. */
  linux?: boolean;
}

function SoftNote({ children }: { children: ReactNode }) {
  return <div className="card soft row gap8">{children}</div>;
}

/** The daemon's "not reachable" record is a notice, not a device. */
const shown_ios = (list: readonly IosDevice[]) => list.filter((d) => d.status !== 'no_usbmuxd');

/**
 * The bridge's "no tool" record is a notice, not a device; the headsets page hides readable
 * phones but still shows a device it cannot read, which may be a headset.
 */
const shown_android = (list: readonly AndroidDevice[], vr: boolean) =>
  list.filter((d) => d.status !== 'no_adb' && (!vr || d.vr !== null || d.status !== 'ok'));

/**
 * A key for each card: the device's own id, with how often that id came before, as a device the
 * bridge or daemon lists without an id (or twice) must still keep a card of its own.
 */
function card_keys(ids: readonly string[]): string[] {
  const seen = new Map<string, number>();
  return ids.map((id) => {
    const before = seen.get(id) ?? 0;
    seen.set(id, before + 1);
    return `${id}\u0000${before}`;
  });
}

/** The phones, tablets and headsets plugged in by cable, read when the page opens and on request. */
export function CableDevicesPage({ finish, nav, vr = false, linux = false }: CableDevicesPageProps) {
  const [ios, setIos] = useState<IosDevice[] | null>(null);
  const [android, setAndroid] = useState<AndroidDevice[] | null>(null);
  const [stock, setStock] = useState(load_stock);
  const [unstored, setUnstored] = useState(false);
  // Answers of an earlier reading, or of one made before the page was left, are dropped.
  const reading = useRef(0);

  const read = useCallback(() => {
    const round = ++reading.current;
    const current = () => reading.current === round;
    setIos(null);
    setAndroid(null);
    if (vr) setIos([]);
    else {
      native.ios_devices().then(
        (devices) => current() && setIos(devices),
        () => current() && setIos([]),
      );
    }
    native.android_devices().then(
      (devices) => current() && setAndroid(devices),
      () => current() && setAndroid([]),
    );
  }, [vr]);

  useEffect(() => {
    read();
    return () => {
      reading.current++;
    };
  }, [read]);

  useEffect(() => {
    if (ios === null || android === null) return;
    const entries = cable_stock_entries(shown_ios(ios), shown_android(android, vr));
    if (entries.length === 0) return;
    const { list, stored } = add_stock_entries(entries);
    setStock(list);
    setUnstored(!stored);
  }, [ios, android, vr]);

  const shownIos = shown_ios(ios ?? []);
  const shownAndroid = shown_android(android ?? [], vr);
  const iosKeys = card_keys(shownIos.map((d) => d.udid));
  const androidKeys = card_keys(shownAndroid.map((d) => d.serial));
  const loaded = ios !== null && android !== null;

  return (
    <div className="stack gap16">
      <PageHeader
        eyebrow={translate(vr ? 'vr.eyebrow' : 'ic.eyebrow')}
        title={translate(vr ? 'nav.vrdev' : 'nav.iosdev')}
        right={
          <button type="button" className="btn" onClick={read}>
            <Icon name="refresh" size={14} />
            {translate('ic.refresh')}
          </button>
        }
      />
      {!loaded && (
        <SoftNote>
          <span className="scan-dot" />
          {translate('ic.reading')}
        </SoftNote>
      )}
      {loaded && shownIos.length + shownAndroid.length === 0 && (
        <div className="card soft stack gap8">
          <b>{translate(vr ? 'vr.none' : 'ic.none')}</b>
          {vr ? (
            <span>{translate('ic.howtoQuest')}</span>
          ) : (
            <>
              <span>{translate('ic.howto')}</span>
              <span>{translate('ic.howtoAndroid')}</span>
            </>
          )}
        </div>
      )}
      {shownIos.map((d, k) => (
        <IosDeviceCard key={iosKeys[k]} d={d} onReport={() => finish(build_ios_report(d))} />
      ))}
      {shownAndroid.map((d, k) => (
        <AndroidDeviceCard key={androidKeys[k]} d={d} onReport={() => finish(build_android_report(d))} />
      ))}
      {unstored && (
        <div className="card warn row gap8" role="status">
          <Icon name="warn" size={16} />
          {translate('stk.autoNotStored')}
        </div>
      )}
      {stock.length > 0 && (
        <SoftNote>
          <Icon name="apps" size={16} />
          <span className="grow">{translate('stk.autoAdded', { n: stock.length })}</span>
          <button type="button" className="btn" onClick={() => nav('stock')}>
            {translate('stk.open')}
          </button>
        </SoftNote>
      )}
      {ios?.some((d) => d.status === 'no_usbmuxd') && (
        <SoftNote>{translate(linux ? 'ic.noMuxLinux' : 'ic.noMux')}</SoftNote>
      )}
      {android?.some((d) => d.status === 'no_adb') && <SoftNote>{translate('ic.noAdb')}</SoftNote>}
      {/* The note speaks of iPhones and iPads, which the headsets page does not read. */}
      {!vr && <p className="cap">{translate('ic.note')}</p>}
    </div>
  );
}
