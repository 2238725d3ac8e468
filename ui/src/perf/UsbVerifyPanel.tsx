import { format_number, translate } from '../frame/i18n/translate';
import type { UsbVerifyStatus } from '../frame/records';
import { BarMeter, format_bytes, Icon } from '../frame/widgets';
import { is_fake_drive, verify_progress_pct } from './usb_drives';

const FAKE_COLOR = 'var(--red-600)';
const REAL_COLOR = 'var(--green-600)';

/** " · Write 12 MB/s" for a rate that has been measured, nothing otherwise. */
function rate_part(key: string, mbs: number | null): string {
  return mbs ? ` · ${translate(key)} ${format_number(mbs)} MB/s` : '';
}

function Running({ status, onCancel }: { status: UsbVerifyStatus; onCancel: () => void }) {
  const writing = status.phase === 'write';
  const done = writing ? status.written_bytes : status.verified_bytes + status.bad_bytes;
  const of = writing ? status.target_bytes : status.written_bytes;
  return (
    <>
      <div className="row gap8">
        <span className="scan-dot" aria-hidden="true" />
        <span className="grow bold">
          {translate(writing ? 'usb.writing' : 'usb.reading')}
        </span>
        <button type="button" className="btn ghost" style={{ minHeight: 30 }} onClick={onCancel}>
          {translate('usb.cancel')}
        </button>
      </div>
      <BarMeter value={verify_progress_pct(status)} height={10} />
      <div className="cap">
        {`${format_bytes(done)} / ${format_bytes(of)}`}
        {rate_part('perf.diskWrite', status.write_mbs)}
        {rate_part('perf.diskRead', status.read_mbs)}
      </div>
    </>
  );
}

function Verdict({ status }: { status: UsbVerifyStatus }) {
  const fake = is_fake_drive(status);
  return (
    <>
      <div className="row gap12">
        <span className="ico-sq" style={{ width: 40, height: 40, background: fake ? FAKE_COLOR : REAL_COLOR }}>
          <Icon name={fake ? 'warn' : 'check'} size={20} />
        </span>
        <div className="grow">
          <div style={{ fontWeight: 700, fontSize: 17, color: fake ? 'var(--err)' : 'var(--accent)' }}>
            {translate(fake ? 'usb.fake' : 'usb.real')}
          </div>
          <div>
            {fake
              ? translate('usb.fakeSub', {
                  real: format_bytes(status.first_bad_at ?? status.written_bytes),
                  bad: format_bytes(status.bad_bytes),
                })
              : translate('usb.realSub', { n: format_bytes(status.verified_bytes) })}
          </div>
        </div>
      </div>
      <div className="cap">
        {`${translate('perf.diskWrite')} ${format_number(status.write_mbs ?? 0)} MB/s · ${translate(
          'perf.diskRead',
        )} ${format_number(status.read_mbs ?? 0)} MB/s`}
      </div>
    </>
  );
}

/** A test that could not run judges nothing: the reason, and the system's own words for it. */
function Failed({ error }: { error: string | null }) {
  return (
    <div className="stack gap4">
      <div style={{ color: 'var(--err)' }}>
        {translate(error === 'no_space' ? 'usb.err.no_space' : 'usb.err.io')}
      </div>
      {error && error !== 'no_space' && <div className="cap">{error}</div>}
    </div>
  );
}

/** The write and verify test of one volume: its progress while it runs, then its verdict. */
export function UsbVerifyPanel({ status, onCancel }: { status: UsbVerifyStatus; onCancel: () => void }) {
  let body;
  if (status.running) body = <Running status={status} onCancel={onCancel} />;
  else if (status.phase === 'done') body = <Verdict status={status} />;
  else if (status.phase === 'cancelled') body = <div className="cap">{translate('usb.cancelled')}</div>;
  else if (status.phase === 'error') body = <Failed error={status.error} />;
  else return null;
  return (
    <div className="stack gap8" style={{ borderTop: '1px solid var(--line)', padding: 10 }}>
      {body}
    </div>
  );
}
