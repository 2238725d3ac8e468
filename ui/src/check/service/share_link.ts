// A report's public link on the web service: uploading its public form and keeping the link in
// the stored report.

import type { Report, ShareLink } from '../../shared/report';
import { save_later_fields, type SavedReport } from '../../shared/report_store';
import { build_public_report } from './public_report';
import { as_fields, call_service, is_https_url, type ServiceReply } from './web_service';

export type ShareErrorKey = 'share.errNet' | 'share.errRate' | 'share.errServer';

/** A failed upload, with the message key that tells the user why. */
export class ShareError extends Error {
  constructor(readonly key: ShareErrorKey) {
    super(key);
    this.name = 'ShareError';
  }
}

/** The link of a successful answer; anything but texts with an https address is a server fault. */
function share_link_of(reply: ServiceReply): ShareLink {
  const body = as_fields(reply.body);
  const { id, url, expiresAt } = body ?? {};
  if (typeof id !== 'string' || !is_https_url(url) || typeof expiresAt !== 'string') {
    throw new ShareError('share.errServer');
  }
  return { id, url, expiresAt };
}

/** Uploads the report and adds its link to the stored record, which it answers. */
export async function upload_share_link(report: Report): Promise<SavedReport> {
  let reply: ServiceReply;
  try {
    reply = await call_service({ method: 'POST', path: '/api/r', body: build_public_report(report) });
  } catch {
    throw new ShareError('share.errNet');
  }
  if (reply.status === 429) throw new ShareError('share.errRate');
  if (!reply.ok) throw new ShareError('share.errServer');
  return save_later_fields(report, { share: share_link_of(reply) });
}

/** The report has a link whose end lies ahead; an unreadable time or address counts as none. */
export function share_link_valid(report: Pick<Report, 'share'>): boolean {
  const share = as_fields(report.share);
  if (!share || !is_https_url(share.url) || typeof share.expiresAt !== 'string') return false;
  const ends = Date.parse(share.expiresAt);
  return !Number.isNaN(ends) && ends > Date.now();
}
