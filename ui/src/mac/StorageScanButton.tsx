import { translate } from '../frame/i18n/translate';
import { storage_scan } from '../frame/native_calls';
import type { ViewContext } from '../shared/view_context';

export type StorageScanButtonProps = Pick<ViewContext, 'scan' | 'setScan'> & {
  /** A scan started from this page is running. */
  busy: boolean;
  setBusy: (busy: boolean) => void;
};

/**
 * Starts the slow scan. Its answer is kept by the root, so every page shows it; a failed scan, or
 * an answer that is no record, clears an older one.
 */
export function StorageScanButton({ scan, setScan, busy, setBusy }: StorageScanButtonProps) {
  const run = () => {
    setBusy(true);
    storage_scan()
      .then(
        (answer) => setScan(answer),
        () => setScan(null),
      )
      .finally(() => setBusy(false));
  };
  return (
    <button type="button" className="btn primary" disabled={busy} onClick={run}>
      {busy && <span className="scan-dot" style={{ width: 8, height: 8, background: '#fff' }} />}
      {translate(busy ? 'sto.scanning' : scan ? 'sto.rescan' : 'sto.scan')}
    </button>
  );
}
