// The remote check's calls of the web service and the buyer's stored list of requests.

import { current_language } from '../../frame/i18n/translate';
import { change_stored_list, load_stored_list } from '../../frame/stored_list';
import type { Report } from '../../shared/report';
import { build_public_report } from './public_report';
import { as_fields, is_https_url, RemoteError, service_json, type Fields } from './web_service';

export const REQUESTS_KEY = 'pralix.reqs.v1';
export const MAX_REQUESTS = 30;

/** A buyer's request: every field the service answered, then the two the client sets. */
export interface RemoteRequest extends Fields {
  code: string;
  url: string;
  token: string;
  note: string | null;
  createdAt: string;
}

export interface RemoteRequestStatus {
  code: string;
  /** "done" once the seller's report arrived; any other word means waiting. */
  status: string;
  expired: boolean;
  note: string | null;
  createdAt: string;
  /** An https address once done; empty otherwise. */
  reportUrl: string;
  doneAt?: string;
}

/** Six upper-case letters and digits: the only codes put into an address. */
const CODE = /^[A-Z0-9]{6}$/;

/** The path part of a code; a code of any other form names no request. */
function code_path(code: string): string {
  if (!CODE.test(code)) throw new RemoteError('no_code');
  return encodeURIComponent(code);
}

const readable_request = (v: unknown): RemoteRequest | null => {
  const f = as_fields(v);
  return f && typeof f.code === 'string' && typeof f.url === 'string' ? (f as RemoteRequest) : null;
};

/** The stored list, newest first; anything unreadable reads as none. */
export const load_remote_requests = (): RemoteRequest[] => load_stored_list(REQUESTS_KEY, readable_request);

/** A request the service made, and whether this computer keeps it in its list. */
export interface CreatedRequest {
  request: RemoteRequest;
  stored: boolean;
}

/** Asks the service for a request code; the note is sent as typed and stored trimmed. */
export async function create_remote_request(note: string): Promise<CreatedRequest> {
  const reply = await service_json({ method: 'POST', path: '/api/req', body: { note, lang: current_language() } });
  const { code, url, token } = reply;
  if (typeof code !== 'string' || !CODE.test(code) || !is_https_url(url) || typeof token !== 'string') {
    throw new RemoteError('server');
  }
  // The client's two fields come last, in place of any the service sent under their names.
  const { note: _note, createdAt: _created, ...fields } = reply;
  const request: RemoteRequest = { ...fields, code, url, token, note: note.trim() || null, createdAt: new Date().toISOString() };
  const { stored } = change_stored_list(REQUESTS_KEY, readable_request, (list) => [request, ...list].slice(0, MAX_REQUESTS));
  return { request, stored };
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');

/** The state of a request, by its code and, for the buyer, the access token. */
export async function get_remote_request(code: string, token?: string): Promise<RemoteRequestStatus> {
  const wanted = code.toUpperCase();
  const query = token ? `?t=${encodeURIComponent(token)}` : '';
  const reply = await service_json({ method: 'GET', path: `/api/req/${code_path(wanted)}${query}` });
  if (typeof reply.status !== 'string') throw new RemoteError('server');
  const status: RemoteRequestStatus = {
    code: CODE.test(text(reply.code)) ? text(reply.code) : wanted,
    status: reply.status,
    expired: reply.expired === true,
    note: typeof reply.note === 'string' ? reply.note : null,
    createdAt: text(reply.createdAt),
    reportUrl: is_https_url(reply.reportUrl) ? reply.reportUrl : '',
  };
  if (typeof reply.doneAt === 'string') status.doneAt = reply.doneAt;
  return status;
}

/** Sends the report to the request it was checked for; answers the address the buyer reads. */
export async function send_remote_report(report: Report): Promise<string | undefined> {
  if (!report.reqCode) throw new RemoteError('no_code');
  const path = `/api/req/${code_path(report.reqCode)}/report`;
  const reply = await service_json({ method: 'POST', path, body: { ...build_public_report(report), reqCode: report.reqCode } });
  return typeof reply.url === 'string' ? reply.url : undefined;
}
