import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { set_language } from '../../frame/i18n/translate';
import { install_media, remove_media } from '../../testing/fake_media';
import { button, click, mount, type Mounted } from '../../testing/render';
import { HandsOnTestsPage } from './HandsOnTestsPage';

let shown: Mounted | undefined;

beforeEach(() => {
  set_language('en');
  install_media();
});

afterEach(() => {
  shown?.unmount();
  shown = undefined;
  set_language('vi');
  vi.unstubAllGlobals();
  remove_media();
});

/** Each line of the list: name, description, answer (when there is one) and button. */
const lines = (host: HTMLElement) =>
  [...host.querySelectorAll('.list .it')].map((line) =>
    [line.querySelector('.nm'), line.querySelector('.sub'), line.querySelector('.st'), line.querySelector('button')]
      .filter((e) => e !== null)
      .map((e) => e.textContent)
      .join(' | '),
  );

describe('tests page', () => {
  it('lists the six tests in order, each with its own Run', () => {
    shown = mount(<HandsOnTestsPage mac />);
    const { host } = shown;
    expect(host.querySelector('h1')?.textContent).toBe('Tests');
    expect(lines(host)).toEqual([
      'Display | Full-screen 5 colours, look for dead pixels and bleed | Run',
      'Keyboard | Press each key, detected keys turn green | Run',
      'Trackpad, mouse | Left click, right click, scroll | Run',
      'Speakers | Left/right tones, listen for crackling | Run',
      'Microphone | Say a few words, the level bar follows | Run',
      'Camera | Check the picture is sharp, no spots | Run',
    ]);
    expect(host.textContent).toContain("Results here are just for you and aren't added to a report.");
  });

  it('runs a test alone, keeps only its last answer, and comes back without one from All tests', () => {
    shown = mount(<HandsOnTestsPage mac />);
    const { host } = shown;
    const run = (index: number) => click(host.querySelectorAll<HTMLButtonElement>('.list .it button')[index]!);
    run(2);
    expect([host.querySelector('.list'), host.querySelector('h2')?.textContent]).toEqual([null, 'Trackpad / mouse test']);
    click(button(host, 'Has issues'));
    run(2);
    click(button(host, 'Skip'));
    run(3);
    click(button(host, "Device doesn't have this"));
    run(0);
    click(button(host, 'All tests'));
    expect(lines(host).slice(0, 4)).toEqual([
      'Display | Full-screen 5 colours, look for dead pixels and bleed | Run',
      'Keyboard | Press each key, detected keys turn green | Run',
      'Trackpad, mouse | Left click, right click, scroll | Skipped | Run again',
      'Speakers | Left/right tones, listen for crackling | Not present | Run again',
    ]);
    expect(host.querySelectorAll('.list .it .st.na')).toHaveLength(2);
  });
});
