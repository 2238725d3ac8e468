import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { button, click, mount, type Mounted } from '../../testing/render';
import { set_language } from '../i18n/translate';
import { FoldSection } from './FoldSection';
import { nav_groups } from './nav_groups';
import { PageHeader } from './PageHeader';
import { Sidebar } from './Sidebar';
import { StackedPageContext } from './StackedPageContext';

let shown: Mounted | undefined;
const show = (element: Parameters<typeof mount>[0]) => (shown = mount(element)).host;

beforeEach(() => set_language('en'));
afterEach(() => {
  shown?.unmount();
  set_language('vi');
});

describe('PageHeader', () => {
  it.each([
    [false, 'H1', ['Eyebrow', 'Title']],
    [true, 'H2', ['Title', 'Eyebrow']],
  ])('stacked %s shows an %s with the lines in order %j', (stacked, heading, order) => {
    const host = show(
      <StackedPageContext.Provider value={stacked}>
        <PageHeader eyebrow="Eyebrow" title="Title" right={<button type="button">Act</button>} />
      </StackedPageContext.Provider>,
    );
    expect(host.querySelector(heading.toLowerCase())!.textContent).toBe('Title');
    const left = host.querySelector('.pghead > .grow')!;
    expect([...left.children].map((c) => c.textContent)).toEqual(order);
    expect(host.querySelector('.pghead > button')!.textContent).toBe('Act');
  });
});

describe('FoldSection', () => {
  it('creates its page only while open and toggles with the button', () => {
    const host = show(
      <FoldSection title="Large files" open={false}>
        <p id="inner">page</p>
      </FoldSection>,
    );
    const toggle = host.querySelector('button')!;
    expect([toggle.textContent, toggle.getAttribute('aria-expanded'), host.querySelector('#inner')]).toEqual([
      'Show large files',
      'false',
      null,
    ]);
    click(toggle);
    expect([toggle.textContent, toggle.getAttribute('aria-expanded')]).toEqual(['Hide large files', 'true']);
    expect(host.querySelector('#inner')).not.toBeNull();
    expect(host.querySelector('.chev.on')).not.toBeNull();
  });
});

describe('Sidebar', () => {
  const report = { createdAt: new Date().toISOString(), grade: 'A', score: 92 };

  it('marks the selected entry, shows badges and opens the newest report', () => {
    const navigate = vi.fn();
    const open = vi.fn();
    const host = show(
      <Sidebar
        sections={nav_groups}
        selected="security"
        navigate={navigate}
        preload={() => {}}
        badges={{ security: '2', crashes: '5' }}
        last={report}
        open={open}
      />,
    );
    expect(host.querySelector('nav')!.getAttribute('aria-label')).toBe('Main');
    const current = host.querySelectorAll('[aria-current="page"]');
    expect([...current].map((e) => e.textContent)).toEqual(['Locks & security2']);
    expect([...host.querySelectorAll('.bdg.bad')].map((b) => b.textContent)).toEqual(['2', '5']);
    const entries = [...host.querySelectorAll('button.si')].map((b) => b.textContent);
    expect(entries.at(-1)).toBe('Settings');
    click(button(host, 'Storage & USB'));
    expect(navigate).toHaveBeenCalledWith('storage');
    const link = host.querySelector('a.cap')!;
    expect(link.textContent).toBe('Last report: today · A 92');
    click(link);
    expect(open).toHaveBeenCalledWith(report);
  });

  it('asks for an entry to be prepared when the pointer or the focus comes to it, before any click', () => {
    const navigate = vi.fn();
    const preload = vi.fn();
    const host = show(
      <Sidebar sections={nav_groups} selected="overview" navigate={navigate} preload={preload} badges={{}} last={null} open={() => {}} />,
    );
    act(() => {
      button(host, 'Storage & USB').dispatchEvent(new MouseEvent('pointerover', { bubbles: true }));
    });
    act(() => button(host, 'Settings').focus());
    expect([preload.mock.calls, navigate.mock.calls]).toEqual([[['storage'], ['settings']], []]);
  });

  it('says so when there is no report', () => {
    const host = show(
      <Sidebar
        sections={nav_groups}
        selected="overview"
        navigate={() => {}}
        preload={() => {}}
        badges={{}}
        last={null}
        open={() => {}}
      />,
    );
    expect(host.querySelector('.brand .cap')!.textContent).toBe('No report yet');
    expect(host.querySelector('.brand a')).toBeNull();
  });
});
