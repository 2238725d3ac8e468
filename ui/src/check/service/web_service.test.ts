import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { set_language } from '../../frame/i18n/translate';
import { FakeService, type ServiceAnswer } from '../../testing/fake_service';
import { report } from '../../testing/report_fixtures';
import { load_reports, save_report } from '../../shared/report_store';
import { AssistantError, INSTALL_KEY, post_assistant } from './assistant_service';
import { build_public_report } from './public_report';
import {
  create_remote_request,
  get_remote_request,
  load_remote_requests,
  REQUESTS_KEY,
  send_remote_report,
  type RemoteRequest,
} from './remote_requests';
import { share_link_valid, upload_share_link } from './share_link';
import { RemoteError, SERVICE_TIME_LIMIT_MS } from './web_service';

let service: FakeService;
const serve = (answer: ServiceAnswer | ((path: string) => ServiceAnswer)) =>
  service.answer((call) => (typeof answer === 'function' ? answer(call.path) : answer));

beforeEach(() => {
  set_language('en');
  localStorage.clear();
  service = new FakeService(() => ({ status: 500 })).install();
});

afterEach(() => {
  service.uninstall();
  set_language('vi');
  vi.useRealTimers();
});

/** What a failed call threw: its message key or code. */
async function failure(call: Promise<unknown>): Promise<string> {
  try {
    await call;
  } catch (error) {
    return (error as { key?: string; code?: string }).key ?? (error as { code: string }).code;
  }
  throw new Error('the call did not fail');
}

const LINK = { id: 'k3J9', url: 'https://pralix.app/r/k3J9', expiresAt: '2099-01-01T00:00:00.000Z' };

describe('upload_share_link', () => {
  it('posts the public report as JSON and adds its link to the stored record, in its place', async () => {
    const software = { os_updates: [], apps: [], cli_packages: 0, sources: ['softwareupdate'] };
    save_report(report());
    save_report(report({ id: 'ZR-NEWER' }));
    // The stored record got its software reading after the page took its copy.
    save_report(report({ software }));
    serve({ status: 201, body: { ...LINK, extra: 'kept out' } });

    const shared = await upload_share_link(report());

    expect(service.calls).toHaveLength(1);
    const [call] = service.calls;
    expect(call!.method).toBe('POST');
    expect(call!.path).toBe('/api/r');
    expect(call!.headers).toEqual({ 'content-type': 'application/json' });
    expect(call!.init.credentials).toBe('omit');
    expect(call!.body).toEqual(build_public_report(report()));
    expect(shared).toEqual({ report: { ...report(), software, share: LINK }, outcome: { stored: true, dropped: 0 } });
    expect(load_reports().map((r) => [r.id, r.share ?? null, r.software ?? null])).toEqual([
      ['ZR-NEWER', null, null],
      ['ZR-MJ5G6VI8', LINK, software],
    ]);
  });

  it.each<[string, ServiceAnswer, string]>([
    ['no connection', 'no reply', 'share.errNet'],
    ['too many links, whatever the word', { status: 429, body: { error: 'not_found' } }, 'share.errRate'],
    ['a server fault', { status: 500, body: { error: 'rate' } }, 'share.errServer'],
    ['a 2xx answer that is no JSON', { status: 200, raw: '<html>ok</html>' }, 'share.errServer'],
    ['a link that is no https address', { status: 200, body: { ...LINK, url: 'javascript:alert(1)' } }, 'share.errServer'],
    ['a link without its end', { status: 200, body: { id: 'k3J9', url: LINK.url } }, 'share.errServer'],
  ])('%s fails with its message and stores nothing', async (_, answer, key) => {
    save_report(report());
    serve(answer);
    expect(await failure(upload_share_link(report()))).toBe(key);
    expect(load_reports()[0]!.share).toBeUndefined();
  });

  it('gives up on a service that never answers, as on no connection', async () => {
    vi.useFakeTimers();
    serve('never');
    const upload = failure(upload_share_link(report()));
    await vi.advanceTimersByTimeAsync(SERVICE_TIME_LIMIT_MS);
    expect(await upload).toBe('share.errNet');
  });
});

describe('share_link_valid', () => {
  it.each([
    [undefined, false],
    [LINK, true],
    [{ ...LINK, expiresAt: '2001-01-01T00:00:00Z' }, false],
    [{ ...LINK, expiresAt: 'next week' }, false],
    [{ ...LINK, url: 'http://pralix.app/r/k3J9' }, false],
  ])('%j → %s', (share, valid) => {
    expect(share_link_valid({ share })).toBe(valid);
  });
});

const REQUEST = { code: 'K7Q2XM', note: 'theirs', url: 'https://pralix.app/q/K7Q2XM', token: 't/1+?', ttlDays: 7 };

describe('create_remote_request', () => {
  it('sends the note as typed, stores it trimmed in front of the list, at most 30', async () => {
    const older = Array.from({ length: 30 }, (_, i) => ({ ...REQUEST, code: `OLD${String(i).padStart(3, '0')}` }));
    localStorage.setItem(REQUESTS_KEY, JSON.stringify(older));
    serve({ status: 200, body: REQUEST });

    const { request: made, stored: kept } = await create_remote_request('  MacBook Air M2  ');

    expect(service.calls[0]!.body).toEqual({ note: '  MacBook Air M2  ', lang: 'en' });
    expect(Object.keys(made)).toEqual(['code', 'url', 'token', 'ttlDays', 'note', 'createdAt']);
    expect(made).toMatchObject({ ...REQUEST, note: 'MacBook Air M2' });
    expect(Date.parse(made.createdAt)).not.toBeNaN();
    const stored = load_remote_requests();
    expect(stored).toHaveLength(30);
    expect([stored[0], kept]).toEqual([made, true]);
    expect(stored[29]!.code).toBe('OLD028');
  });

  it('stores a note of only blanks as null', async () => {
    serve({ status: 200, body: REQUEST });
    expect((await create_remote_request('   ')).request.note).toBeNull();
    expect(service.calls[0]!.body).toEqual({ note: '   ', lang: 'en' });
  });

  it.each<[string, ServiceAnswer, string]>([
    ['no connection', 'no reply', 'net'],
    ['the rate word', { status: 429, body: { error: 'rate' } }, 'rate'],
    ['an error without a JSON body', { status: 502, raw: 'Bad gateway' }, 'server'],
    ['an answer without a code', { status: 200, body: { url: REQUEST.url, token: 'x' } }, 'server'],
    ['a code that is no request code', { status: 200, body: { ...REQUEST, code: '../ai' } }, 'server'],
  ])('%s fails with %s and stores nothing', async (_, answer, code) => {
    serve(answer);
    expect(await failure(create_remote_request('x'))).toBe(code);
    expect(localStorage.getItem(REQUESTS_KEY)).toBeNull();
  });
});

describe('get_remote_request', () => {
  const STATUS = { code: 'K7Q2XM', status: 'done', expired: false, note: null, createdAt: '2025-06-01T00:00:00Z', reportUrl: 'https://pralix.app/r/abc', doneAt: '2025-06-02T00:00:00Z' };

  it('reads the status by the upper-case code, with the encoded token when given, never cached', async () => {
    serve({ status: 200, body: STATUS });
    expect(await get_remote_request('k7q2xm', 't/1+?')).toEqual(STATUS);
    await get_remote_request('K7Q2XM');
    expect(service.calls.map((c) => [c.method, c.path, c.init.cache, c.init.body ?? null])).toEqual([
      ['GET', '/api/req/K7Q2XM?t=t%2F1%2B%3F', 'no-store', null],
      ['GET', '/api/req/K7Q2XM', 'no-store', null],
    ]);
    expect(service.calls[0]!.headers).toEqual({});
  });

  it('keeps only an https report address', async () => {
    serve({ status: 200, body: { ...STATUS, reportUrl: 'file:///etc/passwd' } });
    expect((await get_remote_request('K7Q2XM')).reportUrl).toBe('');
  });

  it.each<[string, ServiceAnswer, string]>([
    ['the not-found word', { status: 404, body: { error: 'not_found' } }, 'not_found'],
    ['an error without a JSON body', { status: 500 }, 'server'],
    ['an answer without a status', { status: 200, body: {} }, 'server'],
  ])('%s fails with %s', async (_, answer, code) => {
    serve(answer);
    expect(await failure(get_remote_request('K7Q2XM'))).toBe(code);
  });

  it('puts no code of another form into an address', async () => {
    expect(await failure(get_remote_request('..'))).toBe('no_code');
    expect(service.calls).toEqual([]);
  });
});

describe('send_remote_report', () => {
  it('posts the public report with the request code last and answers the address', async () => {
    serve({ status: 200, body: { url: 'https://pralix.app/r/sent' } });
    const sent = report({ reqCode: 'K7Q2XM' });
    expect(await send_remote_report(sent)).toBe('https://pralix.app/r/sent');
    expect(service.calls[0]!.path).toBe('/api/req/K7Q2XM/report');
    expect(service.calls[0]!.body).toEqual({ ...build_public_report(sent), reqCode: 'K7Q2XM' });
    expect(Object.keys(service.calls[0]!.body as object).at(-1)).toBe('reqCode');
  });

  it('answers nothing for a reply without an address', async () => {
    serve({ status: 200, body: {} });
    expect(await send_remote_report(report({ reqCode: 'K7Q2XM' }))).toBeUndefined();
  });

  it.each<[string, Partial<RemoteRequest>, ServiceAnswer, string]>([
    ['no request code', {}, { status: 200 }, 'no_code'],
    ['a request code of another form', { reqCode: '../../api/ai' }, { status: 200 }, 'no_code'],
    ['an answered request', { reqCode: 'K7Q2XM' }, { status: 409, body: { error: 'already_done' } }, 'already_done'],
    ['an expired request', { reqCode: 'K7Q2XM' }, { status: 410, body: { error: 'expired' } }, 'expired'],
  ])('%s fails with %s', async (_, over, answer, code) => {
    serve(answer);
    expect(await failure(send_remote_report(report(over)))).toBe(code);
    if (code === 'no_code') expect(service.calls).toEqual([]);
  });

  it('is a RemoteError', async () => {
    await expect(send_remote_report(report())).rejects.toBeInstanceOf(RemoteError);
  });
});

describe('post_assistant', () => {
  it('sends the fields, then this installation id and the language', async () => {
    serve({ status: 200, body: { result: 'Fine.' } });
    expect(await post_assistant({ mode: 'ask', question: 'q' })).toEqual({ result: 'Fine.' });
    await post_assistant({ mode: 'ask', question: 'again' });

    const id = localStorage.getItem(INSTALL_KEY);
    expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(service.calls.map((c) => c.body)).toEqual([
      { mode: 'ask', question: 'q', installId: id, lang: 'en' },
      { mode: 'ask', question: 'again', installId: id, lang: 'en' },
    ]);
    expect(Object.keys(service.calls[0]!.body as object)).toEqual(['mode', 'question', 'installId', 'lang']);
  });

  it('replaces a stored id that is no UUID', async () => {
    localStorage.setItem(INSTALL_KEY, 'C02XK1ZZJGH5');
    serve({ status: 200, body: { result: '' } });
    await post_assistant({});
    expect((service.calls[0]!.body as { installId: string }).installId).not.toBe('C02XK1ZZJGH5');
    expect(localStorage.getItem(INSTALL_KEY)).toBe((service.calls[0]!.body as { installId: string }).installId);
  });

  it.each<[string, ServiceAnswer, string]>([
    ['no connection', 'no reply', 'net'],
    ['the not-ready word', { status: 503, body: { error: 'not_ready' } }, 'not_ready'],
    ['an error without a word', { status: 500, raw: 'oops' }, 'server'],
  ])('%s fails with %s', async (_, answer, code) => {
    serve(answer);
    const error = await post_assistant({}).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(AssistantError);
    expect((error as AssistantError).code).toBe(code);
  });

  it('reads a 2xx answer that is no JSON as an empty object', async () => {
    serve({ status: 200, raw: 'not json' });
    expect(await post_assistant({})).toEqual({});
  });
});
