// What takes space on the system disk, by category, after a scan the user starts; reads only.

import { useState } from 'react';
import { translate } from '../frame/i18n/translate';
import { PageHeader } from '../frame/nav/PageHeader';
import type { StorageScan } from '../frame/records';
import { runs_on_linux } from '../shared/host_system';
import type { ViewContext } from '../shared/view_context';
import { CutText, format_bytes, Icon } from '../frame/widgets';
import { DiskCard } from './DiskCard';
import { open_pane } from './open_pane';
import { StorageScanButton } from './StorageScanButton';
import {
  category_color,
  HELD_BACK_FILL,
  scan_space,
  segment_percent,
  storage_rows,
  trash_unreadable,
  type StorageRow,
} from './storage_view';

export type StoragePageProps = Pick<ViewContext, 'scan' | 'setScan' | 'device' | 'details' | 'mac'>;

function NotScanned({ busy, linux }: { busy: boolean; linux: boolean }) {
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
        <div className="cap">{translate(busy ? 'sto.scanWait' : linux ? 'sto.scanNote' : 'sto.scanNoteMac')}</div>
      </div>
    </div>
  );
}

const LINE_STYLE = { fontSize: 14, minHeight: 32, borderTop: '1px solid var(--line)' };

function Swatch({ color }: { color: string }) {
  return <span style={{ width: 12, height: 12, borderRadius: 3, background: color, flexShrink: 0 }} />;
}

/** A piece of the bar and a line of the list, in the order drawn. */
interface Segment {
  id: string;
  label: string;
  bytes: number;
  fill: string;
  partial: boolean;
}

/** The categories, what the system holds back (when it holds any back), then the free space. */
function segments(scan: StorageScan, rows: StorageRow[]): Segment[] {
  const space = scan_space(scan);
  const listed: Segment[] = rows.map((row) => ({
    ...row,
    label: translate(`sto.cat.${row.id}`),
    fill: category_color(row.id),
  }));
  if (space.held > 0) {
    listed.push({ id: 'held', label: translate('sto.heldBack'), bytes: space.held, fill: HELD_BACK_FILL, partial: false });
  }
  return listed;
}

function Breakdown({ scan, rows }: { scan: StorageScan; rows: StorageRow[] }) {
  const drawn = segments(scan, rows);
  return (
    <div className="stack gap12">
      <div
        aria-hidden="true"
        className="row"
        style={{ height: 26, borderRadius: 10, background: 'var(--line)', overflow: 'hidden' }}
      >
        {drawn.map((segment) => (
          <div
            key={segment.id}
            title={segment.label}
            className="meter-sweep"
            style={{
              height: '100%',
              width: `${segment_percent(segment.bytes, scan.total_bytes)}%`,
              background: segment.fill,
            }}
          />
        ))}
      </div>
      <div className="stack">
        {drawn.map((segment) => (
          <div key={segment.id} className="row gap8" style={LINE_STYLE}>
            <Swatch color={segment.fill} />
            <span className="grow">{segment.label}</span>
            <strong>
              {segment.partial ? '≥ ' : ''}
              {format_bytes(segment.bytes)}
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

/** The breakdown twice as wide as the tools beside it, or alone where there are none. */
const space_grid = (tools: boolean) =>
  ({
    display: 'grid',
    gridTemplateColumns: tools ? 'minmax(320px, 2fr) minmax(260px, 1fr)' : 'minmax(320px, 1fr)',
    gap: 14,
    alignItems: 'start',
  }) as const;

/** Used, total and free space, and what the system holds back where it holds any back. */
function disk_line(scan: StorageScan): string {
  const space = scan_space(scan);
  const figures = {
    used: format_bytes(space.used),
    total: format_bytes(scan.total_bytes),
    free: format_bytes(space.free),
  };
  return space.held > 0
    ? translate('sto.diskSubHeld', { ...figures, held: format_bytes(space.held) })
    : translate('sto.diskSub', figures);
}

/** The system's own storage settings and the Trash, which a Mac has and this build on Linux has not. */
function ToolsCard({ scan, mac }: Pick<StoragePageProps, 'scan' | 'mac'>) {
  return (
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
  );
}

export function StoragePage({ scan, setScan, device, details, mac }: StoragePageProps) {
  const [busy, setBusy] = useState(false);
  const linux = runs_on_linux(device);
  const eyebrow = scan && disk_line(scan);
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
      <div style={space_grid(!linux)}>
        <div className="card" style={{ padding: 20 }}>
          {scan ? <Breakdown scan={scan} rows={storage_rows(scan)} /> : <NotScanned busy={busy} linux={linux} />}
        </div>
        {!linux && <ToolsCard scan={scan} mac={mac} />}
      </div>
      <div className="card soft row gap8">
        <Icon name="lock" size={14} />
        <span className="cap">{translate('sto.safe')}</span>
      </div>
    </div>
  );
}
