import { useState } from 'react';
import { copy_text } from '../../frame/clipboard';
import { format_date_time, translate } from '../../frame/i18n/translate';
import { use_brief } from '../../frame/use_brief';
import { open_url, share_airdrop } from '../../frame/native_calls';
import { GluedText, Icon } from '../../frame/widgets';
import { FIELD } from '../../frame/widgets/field';
import { readable_report } from '../readable_report';
import type { Report } from '../../shared/report';
import type { SaveOutcome } from '../../shared/report_store';
import { share_link_valid, ShareError, upload_share_link } from '../service/share_link';
import { QrImage } from './QrImage';
import { channel_address, share_message, type Channel } from './share_channels';

export interface ShareCardProps {
  /** The report as stored. */
  report: Report;
  /** Given the stored record that now carries its link, and what saving it did. */
  onShared: (report: Report, outcome: SaveOutcome) => void;
  /** Whether this computer has AirDrop; without it the button says so and makes no link. */
  airdrop?: boolean;
}

/** How long a copy button reads "Copied". */
export const COPIED_MS = 2000;

const CHANNELS: readonly [Channel, string][] = [
  ['zalo', 'sh.zalo'],
  ['whatsapp', 'sh.whatsapp'],
  ['email', 'sh.email'],
  ['sms', 'sh.sms'],
];

/** A report's public link: made on the first use, then handed to chat, mail, AirDrop, a QR code. */
export function ShareCard({ report, onShared, airdrop = true }: ShareCardProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [notice, setNotice] = useState('');
  const [copied, markCopied] = use_brief<true>(COPIED_MS);
  const r = readable_report(report);
  const valid = share_link_valid(report);

  async function upload(): Promise<Report | null> {
    setBusy(true);
    setError('');
    try {
      const shared = await upload_share_link(report);
      onShared(shared.report, shared.outcome);
      return shared.report;
    } catch (failure) {
      setError(translate(failure instanceof ShareError ? failure.key : 'share.errServer'));
      return null;
    } finally {
      setBusy(false);
    }
  }

  async function hand_on(channel: Channel) {
    if (channel === 'airdrop' && !airdrop) {
      setNotice(translate('sh.airdropNone'));
      return;
    }
    const linked = share_link_valid(report) ? report : await upload();
    const url = linked?.share?.url;
    if (!url) return;
    if (channel === 'airdrop') {
      const offered = await share_airdrop(url).catch(() => false);
      setNotice(offered === true ? '' : translate('sh.airdropErr'));
      return;
    }
    const message = share_message(r, url);
    if (channel === 'zalo') {
      await copy_text(message);
      setNotice(translate('sh.zaloCopied'));
    }
    await open_url(channel_address(channel, r, message)).catch(() => {});
  }

  async function copy_link() {
    if (report.share && (await copy_text(report.share.url))) markCopied(true);
  }

  const channel_block = (
    <div className="stack gap8">
      <div className="cap">{translate('sh.via')}</div>
      <div style={{ display: 'grid', gridTemplateColumns: '1fr 1fr', gap: 6 }}>
        {CHANNELS.map(([channel, label]) => (
          <button key={channel} type="button" className="btn" style={CHANNEL_BUTTON} disabled={busy} onClick={() => hand_on(channel)}>
            {translate(label)}
          </button>
        ))}
        {r.device.platform === 'macos' && (
          <button
            type="button"
            className="btn"
            style={{ ...CHANNEL_BUTTON, gridColumn: '1 / -1' }}
            disabled={busy}
            onClick={() => hand_on('airdrop')}
          >
            {translate('sh.airdrop')}
          </button>
        )}
      </div>
      {notice && (
        <div role="status" style={{ color: 'var(--accent)', fontSize: 13 }}>
          {notice}
        </div>
      )}
    </div>
  );

  if (!valid || !report.share) {
    return (
      <section className="card soft stack gap12">
        {channel_block}
        <button type="button" className="btn block" disabled={busy} onClick={() => void upload()}>
          <Icon name="share" size={16} />
          {translate(busy ? 'share.busy' : 'share.btn')}
        </button>
        <div className="cap">
          <GluedText text={translate('share.note')} />
        </div>
        {error && <div className="err-note">{error}</div>}
      </section>
    );
  }

  const { url, expiresAt } = report.share;
  return (
    <section className="card stack gap12">
      <div className="row gap8 bold">
        <Icon name="share" size={16} />
        {translate('share.ready')}
      </div>
      {channel_block}
      <div className="stack gap4" style={{ alignItems: 'center' }}>
        <QrImage text={url} size={150} />
        <div className="cap">{translate('share.qrNote')}</div>
      </div>
      <input
        readOnly
        value={url}
        aria-label={translate('share.ready')}
        onFocus={(e) => e.currentTarget.select()}
        style={FIELD}
      />
      <button type="button" className="btn primary block" onClick={() => void copy_link()}>
        {translate(copied ? 'share.copied' : 'share.copy')}
      </button>
      <div className="cap">
        <GluedText text={translate('share.until', { d: format_date_time(expiresAt) })} />
      </div>
    </section>
  );
}

const CHANNEL_BUTTON = { minHeight: 34, height: 34, padding: '0 8px', fontSize: 13, whiteSpace: 'nowrap' } as const;
