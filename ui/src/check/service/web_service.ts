// Calls of the maker's web service, made by the page itself with fetch: JSON bodies with the one
// header "Content-Type", no cookies or other credentials, and a time limit on every call.

declare const __PRALIX_WEB_SERVICE_URL__: string;

/** The service's HTTPS base address without a trailing slash, fixed when the page is built. */
export const WEB_SERVICE_BASE: string = __PRALIX_WEB_SERVICE_URL__;

/**
 * How long a call may take, answer included, before it counts as no connection: a service that
 * never answers must not leave a button busy for good.
 */
export const SERVICE_TIME_LIMIT_MS = 30_000;

/** The request reached no service: no connection, refused, blocked, or out of time. */
export class NoReply extends Error {
  constructor() {
    super('no reply from the web service');
    this.name = 'NoReply';
  }
}

/** A call of the remote check that failed: "net", "server", "no_code" or the service's own word. */
export class RemoteError extends Error {
  constructor(readonly code: string) {
    super(`remote check: ${code}`);
    this.name = 'RemoteError';
  }
}

export interface ServiceReply {
  status: number;
  ok: boolean;
  /** The parsed body; undefined when it was not JSON. */
  body: unknown;
}

export type ServiceRequest =
  | { method: 'GET'; path: string }
  | { method: 'POST'; path: string; body: unknown };

function request_init(request: ServiceRequest, signal: AbortSignal): RequestInit {
  const common: RequestInit = { credentials: 'omit', referrerPolicy: 'no-referrer', signal };
  if (request.method === 'GET') return { ...common, method: 'GET', cache: 'no-store' };
  return {
    ...common,
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(request.body),
  };
}

function parse_json(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/**
 * Sends one request to the base followed by its path and reads the whole answer. Rejects with
 * `NoReply` when no answer (or not all of it) came within `limit_ms`.
 */
export async function call_service(
  request: ServiceRequest,
  limit_ms = SERVICE_TIME_LIMIT_MS,
): Promise<ServiceReply> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), limit_ms);
  try {
    const response = await fetch(WEB_SERVICE_BASE + request.path, request_init(request, controller.signal));
    const text = await response.text();
    return { status: response.status, ok: response.ok, body: parse_json(text) };
  } catch {
    throw new NoReply();
  } finally {
    clearTimeout(timer);
  }
}

/** A JSON object, or nothing. */
export type Fields = Record<string, unknown>;

export const as_fields = (value: unknown): Fields | undefined =>
  typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Fields) : undefined;

/** The service's error word of a failed answer, or "server" when it gave none. */
export function error_word(body: unknown): string {
  const word = as_fields(body)?.error;
  return typeof word === 'string' && word !== '' ? word : 'server';
}

/**
 * The remote check's way of reading an answer: no reply is "net", an answer outside 2xx carries
 * the service's word, and a body that is no JSON object reads as an empty object.
 */
export async function service_json(request: ServiceRequest): Promise<Fields> {
  let reply: ServiceReply;
  try {
    reply = await call_service(request);
  } catch {
    throw new RemoteError('net');
  }
  if (!reply.ok) throw new RemoteError(error_word(reply.body));
  return as_fields(reply.body) ?? {};
}

/** True for text that is a whole https address: the only kind of link from the service used. */
export function is_https_url(text: unknown): text is string {
  if (typeof text !== 'string') return false;
  try {
    return new URL(text).protocol === 'https:';
  } catch {
    return false;
  }
}
