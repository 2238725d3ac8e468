import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { format_date_time } from '../../frame/i18n/translate';
import { FakeService, type ServiceAnswer, type ServiceCall } from '../../testing/fake_service';
import { install_clipboard, remove_clipboard, type FakeClipboard } from '../../testing/fake_clipboard';
import { page_tests } from '../../testing/page_tests';
import { advance, button, click, press_key, settle, type_into } from '../../testing/render';
import { report } from '../../testing/report_fixtures';
import { load_reports } from '../../shared/report_store';
import { REQUESTS_KEY } from '../service/remote_requests';
import { BuyerRequestCard, POLL_MS } from './BuyerRequestCard';
import { SellerLookupCard } from './SellerLookupCard';
import { SendToBuyerCard } from './SendToBuyerCard';

const ui = page_tests((bridge) => bridge.answer('plugin:opener|open_url', null));
let service: FakeService;
let clipboard: FakeClipboard;

beforeEach(() => {
  localStorage.clear();
  service = new FakeService(() => ({ status: 500 })).install();
  clipboard = install_clipboard();
});

afterEach(() => {
  service.uninstall();
  remove_clipboard();
});

const field = (host: HTMLElement, selector = 'input') => host.querySelector(selector) as HTMLInputElement;
const error_line = (host: HTMLElement) => host.querySelector<HTMLElement>('.err-note')?.textContent ?? null;

const STATUS = {
  code: 'K7Q2XM',
  status: 'waiting',
  expired: false,
  note: 'MacBook Air M2, 15 million',
  createdAt: '2025-06-01T08:00:00.000Z',
};

describe('SellerLookupCard', () => {
  const onStart = vi.fn();
  afterEach(() => onStart.mockReset());

  it('keeps the code upper case, letters and digits, and looks up only a complete one', async () => {
    const shown = ui.show(<SellerLookupCard onStart={onStart} ready />);
    const { host } = shown;
    type_into(field(host), 'k7-q2 x');
    expect(field(host).value).toBe('K7Q2X');
    expect(button(host, 'Find request').disabled).toBe(true);
    press_key(field(host), 'Enter');
    await settle();
    expect(service.calls).toEqual([]);
    type_into(field(host), 'k7-q2 xm9');
    expect(field(host).value).toBe('K7Q2XM');
    expect(button(host, 'Find request').disabled).toBe(false);
  });

  it.each<[string, ServiceAnswer, string]>([
    ['an expired request, even when done', { status: 200, body: { ...STATUS, status: 'done', expired: true } }, 'The request has expired (7 days).'],
    ['an answered request', { status: 200, body: { ...STATUS, status: 'done' } }, 'This request already received a report.'],
    ['an unknown code', { status: 404, body: { error: 'not_found' } }, 'Code not found, check with the buyer.'],
    ['no connection', 'no reply', "Couldn't connect. Check your internet and try again."],
    ['another failure', { status: 500 }, "Couldn't do that, try again later."],
  ])('tells of %s', async (_, answer, text) => {
    service.answer(() => answer);
    const shown = ui.show(<SellerLookupCard onStart={onStart} ready />);
    type_into(field(shown.host), 'K7Q2XM');
    press_key(field(shown.host), 'Enter');
    await settle();
    expect(service.calls.map((c) => c.path)).toEqual(['/api/req/K7Q2XM']);
    expect(error_line(shown.host)).toBe(text);
    expect(shown.host.textContent).not.toContain('Request found');
  });

  it('shows the found request and starts the check for its code once the device is read', async () => {
    service.answer(() => ({ status: 200, body: STATUS }));
    const shown = ui.show(<SellerLookupCard onStart={onStart} ready={false} />);
    type_into(field(shown.host), 'k7q2xm');
    click(button(shown.host, 'Find request'));
    await settle();
    expect(shown.host.textContent).toContain('The buyer asks about: MacBook Air M2, 15 million');
    expect(shown.host.textContent).toContain(`Created ${format_date_time(STATUS.createdAt)}`);
    expect(button(shown.host, 'Start the check').disabled).toBe(true);
    shown.rerender(<SellerLookupCard onStart={onStart} ready />);
    click(button(shown.host, 'Start the check'));
    expect(onStart).toHaveBeenCalledWith('K7Q2XM');
  });
});

const stored_request = (i: number) => ({
  code: `REQ00${i}`.slice(0, 6),
  url: `https://pralix.app/q/${i}`,
  token: `tok ${i}`,
  note: i === 0 ? 'Dell XPS' : null,
  createdAt: '2025-06-01T00:00:00.000Z',
});

describe('BuyerRequestCard', () => {
  it('makes a request from the note, shows its code, address and QR code, and copies the message', async () => {
    vi.useFakeTimers();
    service.answer((call) =>
      call.method === 'POST'
        ? { status: 200, body: { code: 'K7Q2XM', url: 'https://pralix.app/q/K7Q2XM', token: 'secret' } }
        : { status: 200, body: { ...STATUS, note: null } },
    );
    const shown = ui.show(<BuyerRequestCard />);
    const { host } = shown;
    type_into(field(host), 'x'.repeat(130));
    expect(field(host).value).toHaveLength(120);
    type_into(field(host), ' MacBook Air M2 ');
    click(button(host, 'Create code'));
    await settle();

    expect(service.calls[0]!.body).toEqual({ note: ' MacBook Air M2 ', lang: 'en' });
    expect(field(host).value).toBe('');
    expect(host.textContent).toContain('Code for the seller · MacBook Air M2');
    expect(host.querySelector('img, .qr-box')).not.toBeNull();
    expect(host.textContent).toContain('https://pralix.app/q/K7Q2XM');
    expect(JSON.parse(localStorage.getItem(REQUESTS_KEY)!)[0].code).toBe('K7Q2XM');

    click(button(host, 'Copy message for the seller'));
    await settle();
    expect(clipboard.written).toEqual([
      "Hi, I'm interested in your device. Could you check it with Pralix (free, ~5 min, read-only)? https://pralix.app/q/K7Q2XM — code K7Q2XM. Thanks!",
    ]);
    expect([...host.querySelectorAll('button')].filter((b) => b.textContent === 'Copied')).toHaveLength(2);
    await advance(2000);
    expect(host.textContent).not.toContain('Copied');
  });

  it('shows a request that storage refused, and says to copy its message now', async () => {
    service.answer(() => ({ status: 200, body: { code: 'K7Q2XM', url: 'https://pralix.app/q/K7Q2XM', token: 'secret' } }));
    const { host } = ui.show(<BuyerRequestCard />);
    const full = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    click(button(host, 'Create code'));
    await settle();
    full.mockRestore();
    expect(host.textContent).toContain('https://pralix.app/q/K7Q2XM');
    expect(error_line(host)).toBe(
      'This code is not kept on this computer (its storage is full or unavailable): copy the message for the seller now.',
    );
    expect(localStorage.getItem(REQUESTS_KEY)).toBeNull();
  });

  it('says why a request could not be made and keeps the note', async () => {
    service.answer(() => ({ status: 429, body: { error: 'rate' } }));
    const shown = ui.show(<BuyerRequestCard />);
    type_into(field(shown.host), 'Dell');
    click(button(shown.host, 'Create code'));
    await settle();
    expect(error_line(shown.host)).toBe('Too many requests, try again tomorrow.');
    expect(field(shown.host).value).toBe('Dell');
    expect(localStorage.getItem(REQUESTS_KEY)).toBeNull();
  });

  it('follows the 8 newest requests every 10 s until each is done, then opens its report', async () => {
    vi.useFakeTimers();
    localStorage.setItem(REQUESTS_KEY, JSON.stringify(Array.from({ length: 10 }, (_, i) => stored_request(i))));
    let done_now = false;
    const status_of = (call: ServiceCall): ServiceAnswer => {
      const code = call.path.slice('/api/req/'.length, '/api/req/'.length + 6);
      if (code === 'REQ001') return 'no reply';
      if (code === 'REQ002') return { status: 200, body: { ...STATUS, code, expired: true } };
      if (code === 'REQ000' && done_now) {
        return { status: 200, body: { ...STATUS, code, status: 'done', reportUrl: 'https://pralix.app/r/x', doneAt: '2025-06-02T10:00:00.000Z' } };
      }
      return { status: 200, body: { ...STATUS, code } };
    };
    service.answer(status_of);
    const shown = ui.show(<BuyerRequestCard />);
    await settle();
    const { host } = shown;
    expect(service.calls.map((c) => c.path)).toEqual(
      Array.from({ length: 8 }, (_, i) => `/api/req/REQ00${i}?t=${encodeURIComponent(`tok ${i}`)}`),
    );
    const lines = () => [...host.querySelectorAll('.list .it')];
    expect(lines()).toHaveLength(8);
    const dot = (i: number) => (lines()[i]!.firstElementChild as HTMLElement).style.background;
    const state = (i: number) => lines()[i]!.querySelector('.sub')!.textContent;
    expect([dot(0), dot(1), dot(2)]).toEqual(['var(--amber-500)', 'var(--amber-500)', 'var(--gray-400)']);
    expect([state(0), state(1), state(2)]).toEqual(['Waiting for the seller', 'Waiting for the seller', 'Expired']);

    done_now = true;
    service.calls.length = 0;
    await advance(POLL_MS);
    expect(service.calls).toHaveLength(8);
    expect([dot(0), state(0)]).toEqual(['var(--green-600)', `Seller sent the report · ${format_date_time('2025-06-02T10:00:00.000Z')}`]);
    click(lines()[0]!.querySelector('button')!);
    expect(ui.bridge.calls.at(-1)).toEqual({ command: 'plugin:opener|open_url', args: { url: 'https://pralix.app/r/x' } });

    service.calls.length = 0;
    await advance(POLL_MS);
    expect(service.calls.map((c) => c.path.slice(9, 15))).not.toContain('REQ000');
    expect(service.calls).toHaveLength(7);

    ui.unmount();
    service.calls.length = 0;
    await advance(POLL_MS);
    expect(service.calls).toEqual([]);
  });
});

describe('SendToBuyerCard', () => {
  const onSent = vi.fn();
  afterEach(() => onSent.mockReset());

  it('sends once, stores the sent report and turns to its sent face', async () => {
    service.answer(() => ({ status: 200, body: { url: 'https://pralix.app/r/sent' } }));
    const checked = report({ reqCode: 'K7Q2XM' });
    const shown = ui.show(<SendToBuyerCard report={checked} onSent={onSent} />);
    expect(shown.host.textContent).toContain('Send report to buyer · code K7Q2XM');
    click(button(shown.host, 'Send to buyer'));
    await settle();
    const sent = { ...checked, reqSentUrl: 'https://pralix.app/r/sent' };
    expect(onSent).toHaveBeenCalledWith(sent, { stored: true, dropped: 0 });
    expect(load_reports()).toEqual([sent]);
    shown.rerender(<SendToBuyerCard report={sent} onSent={onSent} />);
    expect(shown.host.textContent).toBe('Sent to the buyerThe buyer will see the report in request K7Q2XM.');
    expect(shown.host.querySelector('button')).toBeNull();
  });

  it.each<[ServiceAnswer, string]>([
    [{ status: 409, body: { error: 'already_done' } }, 'This request already received a report.'],
    [{ status: 410, body: { error: 'expired' } }, 'The request has expired (7 days).'],
    ['no reply', "Couldn't connect. Check your internet and try again."],
    [{ status: 500, body: { error: 'disk_full' } }, "Couldn't do that, try again later."],
  ])('shows why a send failed and stores nothing', async (answer, text) => {
    service.answer(() => answer);
    const shown = ui.show(<SendToBuyerCard report={report({ reqCode: 'K7Q2XM' })} onSent={onSent} />);
    click(button(shown.host, 'Send to buyer'));
    await settle();
    expect(error_line(shown.host)).toBe(text);
    expect(onSent).not.toHaveBeenCalled();
    expect(load_reports()).toEqual([]);
  });
});
