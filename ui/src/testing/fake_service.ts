// A stand-in for the maker's web service behind fetch: every request is recorded, and a handler
// answers it with a status and body, with no reply at all, or never.

import { WEB_SERVICE_BASE } from '../check/service/web_service';

export interface ServiceCall {
  method: string;
  /** The path and query after the base address. */
  path: string;
  headers: Record<string, string>;
  init: RequestInit;
  /** The parsed JSON body of a POST. */
  body: unknown;
}

export type ServiceAnswer =
  | { status: number; body?: unknown; raw?: string }
  | 'no reply'
  | 'never';

export class FakeService {
  readonly calls: ServiceCall[] = [];
  private original: typeof fetch | undefined;

  constructor(private handler: (call: ServiceCall) => ServiceAnswer) {}

  /** Answers every later request with `handler`. */
  answer(handler: (call: ServiceCall) => ServiceAnswer): this {
    this.handler = handler;
    return this;
  }

  install(): this {
    this.original = globalThis.fetch;
    globalThis.fetch = (input, init = {}) => this.fetch(String(input), init);
    return this;
  }

  uninstall(): void {
    if (this.original) globalThis.fetch = this.original;
  }

  private fetch(url: string, init: RequestInit): Promise<Response> {
    if (!url.startsWith(WEB_SERVICE_BASE)) return Promise.reject(new TypeError(`not the service: ${url}`));
    const headers = Object.fromEntries(new Headers(init.headers).entries());
    const body = typeof init.body === 'string' ? JSON.parse(init.body) : undefined;
    const call = { method: init.method ?? 'GET', path: url.slice(WEB_SERVICE_BASE.length), headers, init, body };
    this.calls.push(call);
    const answer = this.handler(call);
    if (answer === 'no reply') return Promise.reject(new TypeError('Failed to fetch'));
    if (answer === 'never') {
      return new Promise((_, reject) => {
        init.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
      });
    }
    const text = answer.raw ?? (answer.body === undefined ? '' : JSON.stringify(answer.body));
    return Promise.resolve(new Response(text, { status: answer.status }));
  }
}
