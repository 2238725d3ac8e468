import { afterEach, describe, expect, it } from 'vitest';
import { FakeBridge } from '../testing/fake_bridge';
import { app_version, check_for_update, look_for_update } from './updater';

const RELEASE = { rid: 7, currentVersion: '0.3.3', version: '0.4.0', date: '2025-01-02', body: 'Fixes', rawJson: {} };

afterEach(() => {
  delete window.__PRALIX__;
});

describe('looking for an update', () => {
  it.each([
    ['a release', (b: FakeBridge) => b.answer('plugin:updater|check', RELEASE), 'found', { version: '0.4.0', notes: 'Fixes' }],
    ['a release without notes', (b: FakeBridge) => b.answer('plugin:updater|check', { ...RELEASE, body: null }), 'found', { version: '0.4.0', notes: undefined }],
    ['null', (b: FakeBridge) => b.answer('plugin:updater|check', null), 'none', undefined],
    ['a rejection', (b: FakeBridge) => b.fail('plugin:updater|check', 'error sending request'), 'failed', undefined],
    ['a missing updater', () => {}, 'failed', undefined],
    ['an answer that is no update record', (b: FakeBridge) => b.answer('plugin:updater|check', { version: 3 }), 'failed', undefined],
  ])('after %s tells %s', async (_, arrange, kind, offer) => {
    const bridge = new FakeBridge().install();
    arrange(bridge);
    const look = await look_for_update();
    expect(look.kind).toBe(kind);
    expect(bridge.calls).toEqual([{ command: 'plugin:updater|check', args: {} }]);
    const offered = await check_for_update();
    // The start-up check answers nothing for a failure and for no release alike.
    expect(offered && { version: offered.version, notes: offered.notes }).toEqual(offer);
  });
});

describe('installing an offer', () => {
  it('downloads with its resource id, reports percentages in order and restarts', async () => {
    const bridge = new FakeBridge().install();
    bridge.answer('plugin:updater|check', RELEASE);
    bridge.answer('plugin:updater|download_and_install', (args: { onEvent: number }) => {
      bridge.send(args.onEvent, { event: 'Started', data: { contentLength: 100 } });
      for (const chunkLength of [40, 40, 20]) bridge.send(args.onEvent, { event: 'Progress', data: { chunkLength } });
      bridge.send(args.onEvent, { event: 'Finished' });
      return null;
    });
    bridge.answer('plugin:process|restart', null);
    const percents: number[] = [];
    await (await check_for_update())!.install((p) => percents.push(p));
    expect(percents).toEqual([40, 80, 100]);
    expect(bridge.calls.slice(1)).toEqual([
      { command: 'plugin:updater|download_and_install', args: { onEvent: 1, rid: 7 } },
      { command: 'plugin:process|restart', args: {} },
    ]);
  });

  it('fails without restarting when the download fails', async () => {
    const bridge = new FakeBridge().install();
    bridge.answer('plugin:updater|check', RELEASE).fail('plugin:updater|download_and_install', 'signature mismatch');
    const offer = (await check_for_update())!;
    await expect(offer.install()).rejects.toBe('signature mismatch');
    expect(bridge.count('plugin:process|restart')).toBe(0);
  });
});

describe('app_version', () => {
  it('answers the shell version text', async () => {
    new FakeBridge().answer('plugin:app|version', '0.3.3').install();
    await expect(app_version()).resolves.toBe('0.3.3');
  });
});
