// The largest files of the user's folders from the last scan, by size, each revealable in the
// file manager; nothing is deleted here.

import { useContext, useState } from 'react';
import { format_date_time, format_number, translate, translate_count } from '../frame/i18n/translate';
import { reveal_file } from '../frame/native_calls';
import { PageHeader } from '../frame/nav/PageHeader';
import { StackedPageContext } from '../frame/nav/StackedPageContext';
import type { LargeFile } from '../frame/records';
import type { ViewContext } from '../shared/view_context';
import { format_bytes, Icon } from '../frame/widgets';
import { StorageScanButton } from './StorageScanButton';
import {
  DEFAULT_THRESHOLD_MB,
  files_over,
  folder_of,
  LARGE_THRESHOLDS_MB,
  large_files,
  threshold_label,
  total_size,
} from './storage_view';

export type LargeFilesPageProps = Pick<ViewContext, 'scan' | 'setScan'>;

const ONE_LINE = { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' } as const;

/** The folder, and when the file was last changed if that is known. */
function where_and_when(file: LargeFile): string {
  const folder = folder_of(file.path);
  const modified = file.modified;
  return typeof modified === 'number' && modified !== 0 ? `${folder} · ${format_date_time(modified * 1000)}` : folder;
}

function FileLine({ file }: { file: LargeFile }) {
  // A refused reveal shows nothing: the file manager simply does not open.
  const reveal = () => {
    if (typeof file.path === 'string') reveal_file(file.path).catch(() => false);
  };
  return (
    <div className="it">
      <Icon name="report" size={16} className="muted" />
      <div className="grow">
        <div className="nm" style={ONE_LINE}>
          {file.name}
        </div>
        <div className="sub" style={ONE_LINE}>
          {where_and_when(file)}
        </div>
      </div>
      <strong style={{ width: 80, textAlign: 'right', flexShrink: 0 }}>{format_bytes(file.bytes)}</strong>
      <button type="button" className="btn ghost" style={{ minHeight: 36 }} onClick={reveal}>
        {translate('sto.showFinder')}
      </button>
    </div>
  );
}

export function LargeFilesPage({ scan, setScan }: LargeFilesPageProps) {
  const stacked = useContext(StackedPageContext);
  const [busy, setBusy] = useState(false);
  const [threshold, setThreshold] = useState(DEFAULT_THRESHOLD_MB);
  const files = files_over(scan, threshold);
  const found = scan ? large_files(scan).length : 0;
  const eyebrow = scan
    ? translate_count('lf.eyebrow', found, { n: format_number(found) })
    : translate('lf.eyebrowNone');
  return (
    <div className="stack gap16">
      <PageHeader
        eyebrow={eyebrow}
        title={translate('nav.large')}
        right={stacked ? undefined : <StorageScanButton scan={scan} setScan={setScan} busy={busy} setBusy={setBusy} />}
      />
      <div className="row gap8 wrap">
        <span className="cap">{translate('lf.larger')}</span>
        <div className="tabs-pill">
          {LARGE_THRESHOLDS_MB.map((mb) => (
            <button
              key={mb}
              type="button"
              className={mb === threshold ? 'on' : undefined}
              aria-pressed={mb === threshold}
              onClick={() => setThreshold(mb)}
            >
              {threshold_label(mb)}
            </button>
          ))}
        </div>
        <span className="grow" />
        {scan && (
          <strong className="cap">
            {translate_count('lf.sum', files.length, { n: format_number(files.length), size: format_bytes(total_size(files)) })}
          </strong>
        )}
      </div>
      {scan ? (
        <div className="list">
          {files.map((file, i) => (
            <FileLine key={`${i}:${file.path}`} file={file} />
          ))}
          {files.length === 0 && <div className="it cap">{translate('lf.none')}</div>}
          <div className="it cap">{translate('sto.bigNote')}</div>
        </div>
      ) : (
        <div className="card soft cap">{translate(busy ? 'sto.scanWait' : 'lf.scanFirst')}</div>
      )}
    </div>
  );
}
