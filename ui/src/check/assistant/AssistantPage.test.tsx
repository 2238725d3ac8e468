import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { set_language } from '../../frame/i18n/translate';
import { FakeService, type ServiceAnswer } from '../../testing/fake_service';
import { button, choose, click, mount, press_key, settle, type_into, type Mounted } from '../../testing/render';
import { report } from '../../testing/report_fixtures';
import { save_report } from '../../shared/report_store';
import { AssistantPage } from './AssistantPage';
import { CONSENT_KEY } from './consent';

let shown: Mounted | undefined;
let service: FakeService;
const start = vi.fn();
const nav = vi.fn();

beforeEach(() => {
  set_language('en');
  localStorage.clear();
  service = new FakeService(() => ({ status: 500 })).install();
});

afterEach(() => {
  shown?.unmount();
  shown = undefined;
  service.uninstall();
  set_language('vi');
  start.mockReset();
  nav.mockReset();
});

function show(last = null as ReturnType<typeof report> | null): HTMLElement {
  shown = mount(<AssistantPage last={last} start={start} nav={nav} />);
  return shown.host;
}

const agree = () => localStorage.setItem(CONSENT_KEY, '1');
const bubbles = (host: HTMLElement) =>
  [...host.querySelectorAll<HTMLElement>('[style*="max-width: 85%"]')].map((b) => `${b.style.alignSelf}: ${b.textContent}`);
const error_line = (host: HTMLElement) => host.querySelector<HTMLElement>('.err-note')?.textContent ?? null;

describe('AssistantPage before it can ask', () => {
  it.each([false, true])('asks for a check first when no report is stored (consent %s)', (consented) => {
    if (consented) agree();
    const host = show();
    expect(host.textContent).toContain('A report is needed first');
    click(button(host, 'Start used device check'));
    expect(start).toHaveBeenCalledWith('buy');
  });

  it('asks for consent once; agreeing keeps it, declining goes to the overview', () => {
    save_report(report());
    let host = show();
    expect(host.textContent).toContain('Before using the AI assistant');
    click(button(host, 'Not now'));
    expect(nav).toHaveBeenCalledWith('overview');
    expect(localStorage.getItem(CONSENT_KEY)).toBeNull();
    click(button(host, 'I agree, continue'));
    expect(localStorage.getItem(CONSENT_KEY)).toBe('1');
    expect(host.textContent).toContain('Compare with the seller');
    shown!.unmount();
    host = show();
    expect(host.textContent).not.toContain('Before using the AI assistant');
    expect(service.calls).toEqual([]);
  });

  it.each(['true', 'yes', ''])('takes a stored %j for no consent', (value) => {
    save_report(report());
    localStorage.setItem(CONSENT_KEY, value);
    expect(show().textContent).toContain('Before using the AI assistant');
  });
});

describe('AssistantPage asking about a report', () => {
  beforeEach(() => {
    agree();
    save_report(report({ id: 'ZR-OLDER', score: 62, grade: 'C', deductions: [{ key: 'iss.batReplace', points: 25 }] }));
    save_report(report());
  });

  it("lists the stored reports and leaves the area empty while the preselected one is gone", () => {
    const host = show(report({ id: 'ZR-DELETED' }));
    const options = [...host.querySelectorAll('option')].map((o) => o.textContent);
    expect(options.slice(1).map((o) => o!.split(' · ').slice(1).join(' · '))).toEqual(['A 100 · Device check', 'C 62 · Device check']);
    expect(host.querySelector('textarea')).toBeNull();
    choose(host.querySelector('select')!, 'ZR-OLDER');
    expect(host.querySelector('textarea')).not.toBeNull();
  });

  it('asks a question with the turns before it, and shows the answer', async () => {
    service.answer((call) => ({ status: 200, body: { result: `answer ${(call.body as { history: unknown[] }).history.length}` } }));
    const host = show();
    click(button(host, 'Ask'));
    click(button(host, 'How long will this battery last?'));
    expect(bubbles(host)).toEqual(['flex-end: How long will this battery last?']);
    expect(host.textContent).toContain('Thinking…');
    await settle();
    const input = host.querySelector('input')!;
    type_into(input, '  And the screen?  ');
    press_key(input, 'Enter');
    await settle();
    expect(bubbles(host)).toEqual([
      'flex-end: How long will this battery last?',
      'flex-start: answer 0',
      'flex-end: And the screen?',
      'flex-start: answer 2',
    ]);
    const bodies = service.calls.map((c) => c.body as { mode: string; question: string; history: unknown[] });
    expect(bodies.map((b) => [b.mode, b.question])).toEqual([['ask', 'How long will this battery last?'], ['ask', 'And the screen?']]);
    expect(bodies[1]!.history).toEqual([
      { role: 'user', text: 'How long will this battery last?' },
      { role: 'assistant', text: 'answer 0' },
    ]);
  });

  it.each<[ServiceAnswer, string]>([
    [{ status: 500, raw: 'oops' }, "The AI couldn't answer, try again later."],
    [{ status: 503, body: { error: 'not_ready' } }, "The AI assistant isn't ready yet, try later."],
    ['no reply', "Couldn't connect. Check your internet and try again."],
    [{ status: 200, body: { result: { not: 'text' } } }, "The AI couldn't answer, try again later."],
  ])('takes a failed question back into the input', async (answer, text) => {
    service.answer(() => answer);
    const host = show();
    click(button(host, 'Ask'));
    const input = host.querySelector('input')!;
    type_into(input, 'Is it worth it?');
    click(button(host, 'Send'));
    await settle();
    expect(bubbles(host)).toEqual([]);
    expect(input.value).toBe('Is it worth it?');
    expect(error_line(host)).toBe(text);
  });

  it('compares a listing and counts the verdicts, an unknown verdict in none', async () => {
    const items = [
      { claim: 'Battery 90%', measured: '91.4%', verdict: 'match' },
      { claim: '16 GB RAM', measured: '8 GB', verdict: 'mismatch', note: 'Half the memory' },
      { claim: 'Like new', measured: '–', verdict: 'unverifiable' },
      { claim: 'Fast', measured: '–', verdict: 'maybe' },
    ];
    service.answer(() => ({ status: 200, body: { result: { summary: 'Mostly true', items } } }));
    const host = show();
    expect(button(host, 'Compare with the report').disabled).toBe(true);
    type_into(host.querySelector('textarea')!, '  MacBook Air, 16 GB, battery 90%  ');
    click(button(host, 'Compare with the report'));
    await settle();
    expect((service.calls[0]!.body as { ad: string }).ad).toBe('MacBook Air, 16 GB, battery 90%');
    expect(host.textContent).toContain('Matches: 1');
    expect(host.textContent).toContain("Doesn't match: 1");
    expect(host.textContent).toContain("Can't verify: 1");
    const lines = [...host.querySelectorAll('.list .it')];
    expect(lines.map((l) => l.className)).toEqual(['it', 'it hl', 'it', 'it']);
    expect(lines[3]!.querySelector('.st')!.textContent).toBe('maybe');
    expect((lines[3]!.querySelector('.st') as HTMLElement).style.color).toBe('var(--muted)');
  });
});
