// What takes space on the system disk, by category, after a scan the user starts; reads only.

import { useState } from 'react';
import { translate } from '../frame/i18n/translate';
import { PageHeader } from '../frame/nav/PageHeader';
import type { StorageScan } from '../frame/records';
import type { ViewContext } from '../shared/view_context';
import { CutText, format_bytes, Icon } from '../frame/widgets';
import { DiskCard } from './DiskCard';
import { open_pane } from './open_pane';
import { StorageScanButton } from './StorageScanButton';
import {
  category_color,
  segment_percent,
  storage_rows,
  trash_unreadable,
  used_bytes,
  type StorageRow,
} from './storage_view';

export type StoragePageProps = Pick<ViewContext, 'scan' | 'setScan' | 'device' | 'details' | 'mac'>;

function NotScanned({ busy }: { busy: boolean }) {
  return (
    <div className="row" style={{ gap: 20, flexWrap: 'wrap' }}>
      <div
        className="stack"
        style={{
          width: 110,
          height: 110,
          border: '10px solid var(--line)',
          borderRadius: '50%',
          alignItems: 'center',
          justifyContent: 'center',
          boxSizing: 'border-box',
          flexShrink: 0,
        }}
      >
        <strong style={{ fontSize: 20 }}>{busy ? '…' : '—'}</strong>
        <span className="cap">GB</span>
      </div>
      <div className="grow" style={{ minWidth: 180 }}>
        <strong>{translate('sto.scanHead')}</strong>
        <div className="cap">{translate(busy ? 'sto.scanWait' : 'sto.scanNoteMac')}</div>
      </div>
    </div>
  );
}

const LINE_STYLE = { fontSize: 14, minHeight: 32, borderTop: '1px solid var(--line)' };

function Swatch({ color }: { color: string }) {
  return <span style={{ width: 12, height: 12, borderRadius: 3, background: color, flexShrink: 0 }} />;
}

function Breakdown({ scan, rows }: { scan: StorageScan; rows: StorageRow[] }) {
  return (
    <div className="stack gap12">
      <div
        aria-hidden="true"
        className="row"
        style={{ height: 26, borderRadius: 10, background: 'var(--line)', overflow: 'hidden' }}
      >
        {rows.map((row) => (
          <div
            key={row.id}
            title={translate(`sto.cat.${row.id}`)}
            className="meter-sweep"
            style={{
              height: '100%',
              width: `${segment_percent(row.bytes, scan.total_bytes)}%`,
              background: category_color(row.id),
            }}
          />
        ))}
      </div>
      <div className="stack">
        {rows.map((row) => (
          <div key={row.id} className="row gap8" style={LINE_STYLE}>
            <Swatch color={category_color(row.id)} />
            <span className="grow">{translate(`sto.cat.${row.id}`)}</span>
            <strong>
              {row.partial ? '≥ ' : ''}
              {format_bytes(row.bytes)}
            </strong>
          </div>
        ))}
        <div className="row gap8" style={LINE_STYLE}>
          <Swatch color="var(--line)" />
          <span className="grow">{translate('sto.cat.free')}</span>
          <strong>{format_bytes(scan.free_bytes)}</strong>
        </div>
      </div>
    </div>
  );
}

/** The breakdown twice as wide as the tools beside it. */
const SPACE_GRID = {
  display: 'grid',
  gridTemplateColumns: 'minmax(320px, 2fr) minmax(260px, 1fr)',
  gap: 14,
  alignItems: 'start',
} as const;

export function StoragePage({ scan, setScan, device, details, mac }: StoragePageProps) {
  const [busy, setBusy] = useState(false);
  const eyebrow =
    scan &&
    translate('sto.diskSub', {
      used: format_bytes(used_bytes(scan)),
      total: format_bytes(scan.total_bytes),
      free: format_bytes(scan.free_bytes),
    });
  return (
    <div className="stack gap16">
      <PageHeader
        eyebrow={eyebrow || undefined}
        title={translate('sto.title')}
        right={<StorageScanButton scan={scan} setScan={setScan} busy={busy} setBusy={setBusy} />}
      />
      <div className="masonry" style={{ columns: '320px 2', columnGap: 14 }}>
        <DiskCard device={device} details={details} />
      </div>
      <div style={SPACE_GRID}>
        <div className="card" style={{ padding: 20 }}>
          {scan ? <Breakdown scan={scan} rows={storage_rows(scan)} /> : <NotScanned busy={busy} />}
        </div>
        <div className="card stack" style={{ padding: 18, gap: 8 }}>
          <div className="cap">{translate('sto.tools')}</div>
          <button type="button" className="btn block" onClick={open_pane('storage')}>
            <CutText text={translate('sto.openMac')} />
          </button>
          <button type="button" className="btn block" onClick={open_pane('trash')}>
            <Icon name="trash" size={14} />
            <CutText text={translate('sto.openTrash')} />
          </button>
          {mac && trash_unreadable(scan) && <div className="cap">{translate('sto.trashNoAccess')}</div>}
        </div>
      </div>
      <div className="card soft row gap8">
        <Icon name="lock" size={14} />
        <span className="cap">{translate('sto.safe')}</span>
      </div>
    </div>
  );
}
