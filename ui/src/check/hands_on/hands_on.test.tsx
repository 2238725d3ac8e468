import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { page_tests } from '../../testing/page_tests';
import { button, click, from_outside, settle } from '../../testing/render';
import type { TestOutcome } from '../../shared/report';
import { DisplayTest } from './DisplayTest';
import { KeyboardTest } from './KeyboardTest';
import { PointerTest } from './PointerTest';
import { TestFooter } from './TestParts';

const ui = page_tests((bridge) => bridge.answer('plugin:window|set_fullscreen', null));
let answers: TestOutcome[];
const done = (outcome: TestOutcome) => answers.push(outcome);

function show(element: React.ReactElement): HTMLElement {
  return ui.show(element).host;
}

const labels = (host: ParentNode) => [...host.querySelectorAll('button')].map((b) => b.textContent);
const passed = (host: HTMLElement) => button(host, 'Passed');

/** Sends a key press to the window, as the web view does, and answers whether its default was kept. */
function press(code: string, init: KeyboardEventInit = {}): boolean {
  const event = new KeyboardEvent('keydown', { code, key: code, bubbles: true, cancelable: true, ...init });
  from_outside(() => window.dispatchEvent(event));
  return !event.defaultPrevented;
}

function fire(target: Element, event: Event): Event {
  from_outside(() => target.dispatchEvent(event));
  return event;
}

beforeEach(() => {
  answers = [];
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('answer buttons', () => {
  it.each([
    [{}, ['Skip', "Device doesn't have this", 'Has issues', 'Passed'], ['skip', 'absent', 'fail', 'pass']],
    [{ absentAllowed: false }, ['Skip', 'Has issues', 'Passed'], ['skip', 'fail', 'pass']],
  ])('with %j read %j and answer %j', (props, names, outcomes) => {
    const host = show(<TestFooter done={done} {...props} />);
    expect(labels(host)).toEqual(names);
    names.forEach((name) => click(button(host, name)));
    expect(answers).toEqual(outcomes);
  });

  it('keep Passed disabled until the test is ready, and only Passed', () => {
    const host = show(<TestFooter done={done} passReady={false} />);
    expect([...host.querySelectorAll('button')].map((b) => b.disabled)).toEqual([false, false, false, true]);
  });
});

describe('display test', () => {
  const layer = () => document.querySelector<HTMLElement>('[data-testid=color-layer]');
  const fullscreen = () =>
    ui.bridge.calls.filter((c) => c.command === 'plugin:window|set_fullscreen').map((c) => c.args);

  async function start(host: HTMLElement) {
    click(button(host, 'Start color test'));
    await settle();
  }

  it('enters full screen, then shows the five colours over the window, moved on by a click or any key', async () => {
    const host = show(<DisplayTest done={done} />);
    expect(passed(host).disabled).toBe(true);
    expect(labels(host)).not.toContain("Device doesn't have this");
    await start(host);
    expect(fullscreen()).toEqual([{ label: 'main', value: true }]);
    const seen = [layer()!.style.background];
    expect(layer()!.textContent).toBe('Click or tap to change color · 1/5 · Esc');
    click(layer()!);
    seen.push(layer()!.style.background);
    expect(press('KeyA')).toBe(false);
    seen.push(layer()!.style.background);
    press('Space');
    click(layer()!);
    expect(layer()!.textContent).toBe('Click or tap to change color · 5/5 · Esc');
    expect(seen).toEqual(['rgb(255, 255, 255)', 'rgb(0, 0, 0)', 'rgb(255, 0, 0)']);
    click(layer()!);
    expect(layer()).toBeNull();
    expect(fullscreen()).toEqual([
      { label: 'main', value: true },
      { label: 'main', value: false },
    ]);
    expect(passed(host).disabled).toBe(false);
    expect(labels(host)).toContain('See the colors again');
    expect(host.textContent).toContain('Did you see dead pixels, lines or backlight bleed?');
    click(passed(host));
    expect(answers).toEqual(['pass']);
  });

  it('ends at once on Escape, even on the first colour', async () => {
    const host = show(<DisplayTest done={done} />);
    await start(host);
    expect(press('Escape')).toBe(false);
    expect([layer(), passed(host).disabled, fullscreen().at(-1)]).toEqual([null, false, { label: 'main', value: false }]);
  });

  it('shows the colours even when the window cannot go full screen', async () => {
    ui.bridge.fail('plugin:window|set_fullscreen');
    const host = show(<DisplayTest done={done} />);
    await start(host);
    expect(layer()).not.toBeNull();
  });

  it('leaves full screen when it goes away in the middle of the colours', async () => {
    const host = show(<DisplayTest done={done} />);
    await start(host);
    ui.unmount();
    expect([layer(), fullscreen().at(-1)]).toEqual([null, { label: 'main', value: false }]);
  });

  it('leaves out the Esc hint on a touch screen', async () => {
    vi.spyOn(window, 'matchMedia').mockImplementation((query) => ({ matches: query === '(pointer: coarse)' }) as MediaQueryList);
    const host = show(<DisplayTest done={done} />);
    await start(host);
    expect(layer()!.textContent).toBe('Click or tap to change color · 1/5');
  });
});

describe('keyboard test', () => {
  const count = (host: HTMLElement) => host.querySelector('.chip')!.textContent;
  const key = (host: HTMLElement, code: string) => host.querySelector<HTMLElement>(`[data-code=${code}]`)!;

  it('lights pressed keys, the last one filled, and counts the mapped ones', () => {
    const host = show(<KeyboardTest mac done={done} />);
    expect([count(host), passed(host).disabled]).toEqual(['0/76 keys registered', true]);
    expect(press('ShiftLeft')).toBe(false);
    press('ShiftRight');
    press('ShiftRight');
    expect([count(host), passed(host).disabled]).toEqual(['2/76 keys registered', false]);
    expect(key(host, 'ShiftRight').style.background).toBe('var(--accent-fill)');
    expect(key(host, 'ShiftLeft').style.background).toBe('var(--accent-soft)');
    expect(key(host, 'KeyA').style.background).toBe('var(--surface)');
    expect([key(host, 'MetaLeft').textContent, key(host, 'KeyA').textContent]).toEqual(['⌘', 'A']);
  });

  it.each([
    ['Command', { metaKey: true }, true],
    ['Control', { ctrlKey: true }, true],
    ['Shift', { shiftKey: true }, false],
  ])('keeps the system action of a key pressed with %s: %s', (_, modifiers, kept) => {
    const host = show(<KeyboardTest mac done={done} />);
    expect(press('KeyQ', modifiers)).toBe(kept);
    expect(count(host)).toBe('1/76 keys registered');
  });

  it.each([
    ['MetaLeft', 'MetaRight'],
    ['OSLeft', 'OSRight'],
  ])('lights both ⌘ keys for the codes %s and %s', (left, right) => {
    const host = show(<KeyboardTest mac done={done} />);
    press(left, { metaKey: true });
    press(right, { metaKey: true });
    expect([count(host), key(host, 'MetaLeft').style.background, key(host, 'MetaRight').style.background]).toEqual([
      '2/76 keys registered',
      'var(--accent-soft)',
      'var(--accent-fill)',
    ]);
  });

  it('counts no key outside the map', () => {
    const host = show(<KeyboardTest mac={false} done={done} />);
    press('MediaPlayPause');
    press('AudioVolumeUp');
    expect([count(host), passed(host).disabled, key(host, 'MetaLeft').textContent]).toEqual(['0/76 keys registered', true, 'Win']);
  });

  it('stops listening when it goes away', () => {
    show(<KeyboardTest mac done={done} />);
    ui.unmount();
    expect(press('KeyA')).toBe(true);
  });
});

describe('pointer test', () => {
  const area = (host: HTMLElement) => host.querySelector('[data-testid=pointer-area]')!;
  const ticked = (host: HTMLElement) =>
    [...host.querySelectorAll('.chip')].map((chip) => `${chip.querySelector('svg') ? '✓' : '·'} ${chip.textContent}`);
  const pointer = (button: number) => new MouseEvent('pointerdown', { button, bubbles: true });

  it.each([
    ['left, right and scroll', [pointer(0), pointer(2), new WheelEvent('wheel', { deltaY: 40, bubbles: true })], ['✓ Left click', '✓ Right click', '✓ Scroll up and down'], false],
    ['a context-menu request for the right click', [pointer(0), new MouseEvent('contextmenu', { bubbles: true, cancelable: true }), new WheelEvent('wheel', { bubbles: true })], ['✓ Left click', '✓ Right click', '✓ Scroll up and down'], false],
    ['no scroll yet', [pointer(0), pointer(2)], ['✓ Left click', '✓ Right click', '· Scroll up and down'], true],
    ['the middle button', [pointer(1)], ['· Left click', '· Right click', '· Scroll up and down'], true],
  ])('with %s', (_, events, chips, disabled) => {
    const host = show(<PointerTest done={done} />);
    for (const event of events) fire(area(host), event);
    expect([ticked(host), passed(host).disabled]).toEqual([chips, disabled]);
  });

  it('keeps the context menu from opening', () => {
    const host = show(<PointerTest done={done} />);
    const event = fire(area(host), new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
    expect(event.defaultPrevented).toBe(true);
  });
});
