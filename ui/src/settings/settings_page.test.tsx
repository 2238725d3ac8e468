import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { FakeBridge } from '../testing/fake_bridge';
import { page_tests } from '../testing/page_tests';
import { button, click, from_outside, settle } from '../testing/render';
import { REPORTS_KEY } from '../shared/report_store';
import { SETTINGS_KEY } from './app_settings';
import { SettingsPage } from './SettingsPage';
import { UpdatePanel } from './UpdatePanel';

const RELEASE = { rid: 3, currentVersion: '0.3.3', version: '0.4.0', date: '2025-01-02', body: null, rawJson: {} };

const ui = page_tests();

beforeEach(() => {
  localStorage.clear();
});

/** What the panel's row shows: its texts and its buttons, with disabled ones marked. */
const row = (host: HTMLElement) =>
  [...host.querySelector('[role="group"]')!.children].map((e) =>
    e.tagName === 'BUTTON' ? `[${e.textContent}${(e as HTMLButtonElement).disabled ? ' (off)' : ''}]` : e.textContent,
  );

async function panel(): Promise<HTMLElement> {
  const { host } = ui.show(<UpdatePanel />);
  await settle();
  return host;
}

describe('update panel', () => {
  it('shows the version and starts idle', async () => {
    ui.bridge.answer('plugin:app|version', '0.3.3');
    const host = await panel();
    expect(host.querySelector('p.cap')!.textContent).toBe('Pralix 0.3.3');
    expect(row(host)).toEqual(['[Check for updates]']);
  });

  it.each([
    ['no newer release', (b: FakeBridge) => b.answer('plugin:updater|check', null), ['[Check for updates]', "You're up to date."]],
    ['a failed check', (b: FakeBridge) => b.fail('plugin:updater|check', 'network unreachable'), ['[Check for updates]', 'Update failed, try later.']],
    ['a missing updater', () => {}, ['[Check for updates]', 'Update failed, try later.']],
    ['a release', (b: FakeBridge) => b.answer('plugin:updater|check', RELEASE), ['Version 0.4.0 available', '[Update & restart]']],
  ])('after %s shows its answer', async (_, arrange, expected) => {
    arrange(ui.bridge);
    const host = await panel();
    click(button(host, 'Check for updates'));
    await settle();
    expect(row(host)).toEqual(expected);
  });

  it('disables the check while it runs and shows an empty version without an answer', async () => {
    ui.bridge.hold('plugin:updater|check');
    const host = await panel();
    expect(host.querySelector('p.cap')!.textContent).toBe('Pralix ');
    click(button(host, 'Check for updates'));
    expect(row(host)).toEqual(['[Checking… (off)]']);
    click(button(host, 'Checking…'));
    expect(ui.bridge.count('plugin:updater|check')).toBe(1);
    ui.bridge.settle('plugin:updater|check', null);
    await settle();
    expect(row(host)).toEqual(['[Check for updates]', "You're up to date."]);
  });

  it('installs with a percentage, then restarts', async () => {
    ui.bridge.answer('plugin:updater|check', RELEASE).hold('plugin:updater|download_and_install').answer('plugin:process|restart', null);
    const host = await panel();
    click(button(host, 'Check for updates'));
    await settle();
    expect(host.querySelector('b')!.textContent).toBe('0.4.0');
    click(button(host, 'Update & restart'));
    expect(row(host)).toEqual(['', 'Downloading… 0%']);
    const { onEvent } = ui.bridge.calls.at(-1)!.args as { onEvent: number };
    from_outside(() => {
      ui.bridge.send(onEvent, { event: 'Started', data: { contentLength: 100 } });
      ui.bridge.send(onEvent, { event: 'Progress', data: { chunkLength: 40 } });
    });
    expect(row(host)).toEqual(['', 'Downloading… 40%']);
    ui.bridge.settle('plugin:updater|download_and_install', null);
    await settle();
    expect(ui.bridge.commands().at(-1)).toBe('plugin:process|restart');
  });

  it('shows the error after a failed install and checks again', async () => {
    ui.bridge.answer('plugin:updater|check', RELEASE).fail('plugin:updater|download_and_install', 'bad signature');
    const host = await panel();
    click(button(host, 'Check for updates'));
    await settle();
    click(button(host, 'Update & restart'));
    await settle();
    expect(row(host)).toEqual(['[Check for updates]', 'Update failed, try later.']);
    ui.bridge.answer('plugin:updater|check', null);
    click(button(host, 'Check for updates'));
    await settle();
    expect(row(host)).toEqual(['[Check for updates]', "You're up to date."]);
  });
});

describe('settings page', () => {
  const page = (theme: string, onChange = vi.fn()) => {
    return ui.show(<SettingsPage settings={{ lang: 'en', theme }} stored onChange={onChange} />).host;
  };
  const checked = (host: HTMLElement) =>
    [...host.querySelectorAll('[role="radio"][aria-checked="true"]')].map((b) => b.textContent);

  it.each([
    ['dark', ['English', 'Dark']],
    ['sepia', ['English']],
  ])('with theme %s marks %j and hands on whole settings', (theme, marked) => {
    const onChange = vi.fn();
    const host = page(theme, onChange);
    expect(checked(host)).toEqual(marked);
    click(button(host, 'English'));
    click(button(host, 'Match system'));
    expect(onChange.mock.calls).toEqual([[{ lang: 'en', theme }], [{ lang: 'en', theme: 'system' }]]);
  });

  it('deletes the stored reports only after the question, and nothing else', () => {
    localStorage.setItem(REPORTS_KEY, '[{"id":"ZR-1"}]');
    localStorage.setItem(SETTINGS_KEY, '{"lang":"en","theme":"dark"}');
    localStorage.setItem('pralix.stock.v1', '[]');
    const host = page('dark');
    click(button(host, 'Delete all reports on this device'));
    expect(host.textContent).toContain('Delete all reports on this device?');
    click(button(host, 'Cancel'));
    expect(localStorage.getItem(REPORTS_KEY)).not.toBeNull();
    click(button(host, 'Delete all reports on this device'));
    click(button(host, 'Delete'));
    const kept = [REPORTS_KEY, SETTINGS_KEY, 'pralix.stock.v1'].map((key) => localStorage.getItem(key));
    expect(kept).toEqual([null, '{"lang":"en","theme":"dark"}', '[]']);
    expect(host.textContent).toContain('Deleted.');
  });

  it('says when the reports could not be deleted', () => {
    localStorage.setItem(REPORTS_KEY, '[{"id":"ZR-1"}]');
    const denied = vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    const host = page('dark');
    click(button(host, 'Delete all reports on this device'));
    click(button(host, 'Delete'));
    denied.mockRestore();
    expect([host.textContent?.includes('Not deleted: storage on this computer cannot be reached.'), host.textContent?.includes('Deleted.')]).toEqual([true, false]);
    expect(localStorage.getItem(REPORTS_KEY)).toBe('[{"id":"ZR-1"}]');
  });
});
