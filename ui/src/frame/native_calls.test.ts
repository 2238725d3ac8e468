import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BridgeArgs, PralixBridge } from './bridge';
import * as native from './native_calls';

interface Recorded {
  command: string;
  args: BridgeArgs;
}

/** A stand-in for the injected object that records every call and answers from `answer`. */
function install_fake(answer: (command: string) => Promise<unknown>): Recorded[] {
  const calls: Recorded[] = [];
  const fake: PralixBridge = {
    invoke(command, args) {
      calls.push({ command, args });
      return answer(command);
    },
    channel: () => 1,
  };
  window.__PRALIX__ = fake;
  return calls;
}

afterEach(() => {
  delete window.__PRALIX__;
});

// Every wrapper with its arguments, the command it must send and the exact argument object.
const table: [string, () => Promise<unknown>, string, Record<string, unknown>][] = [
  ['device_info', () => native.device_info(), 'device_info', {}],
  ['security_checks', () => native.security_checks(), 'security_checks', {}],
  ['hardware_details', () => native.hardware_details(), 'hardware_details', {}],
  ['software_updates', () => native.software_updates(), 'software_updates', {}],
  ['deep_info', () => native.deep_info(), 'deep_info', {}],
  ['run_benchmarks', () => native.run_benchmarks(), 'run_benchmarks', {}],
  ['storage_scan', () => native.storage_scan(), 'storage_scan', {}],
  ['list_apps', () => native.list_apps(), 'list_apps', {}],
  ['startup_items', () => native.startup_items(), 'startup_items', {}],
  ['open_system', () => native.open_system('trash'), 'open_system', { target: 'trash' }],
  ['reveal_file', () => native.reveal_file('/Users/a/x.csv'), 'reveal_file', { path: '/Users/a/x.csv' }],
  ['win_extra', () => native.win_extra(), 'win_extra', {}],
  ['system_crashes', () => native.system_crashes(), 'system_crashes', {}],
  ['battery_sample', () => native.battery_sample(), 'battery_sample', {}],
  ['stress_cpu', () => native.stress_cpu(45), 'stress_cpu', { secs: 45 }],
  ['gpu_sample', () => native.gpu_sample(), 'gpu_sample', {}],
  ['cpuz_info', () => native.cpuz_info(), 'cpuz_info', {}],
  ['fan_speeds', () => native.fan_speeds(), 'fan_speeds', {}],
  ['usb_list', () => native.usb_list(), 'usb_list', {}],
  ['usb_speed', () => native.usb_speed('/Volumes/KEY'), 'usb_speed', { mount: '/Volumes/KEY' }],
  ['usb_verify_start', () => native.usb_verify_start('/Volumes/KEY', 8), 'usb_verify_start', { mount: '/Volumes/KEY', maxGb: 8 }],
  ['usb_verify_start no cap', () => native.usb_verify_start('/Volumes/KEY', 0), 'usb_verify_start', { mount: '/Volumes/KEY', maxGb: 0 }],
  ['usb_verify_status', () => native.usb_verify_status(), 'usb_verify_status', {}],
  ['usb_verify_cancel', () => native.usb_verify_cancel(), 'usb_verify_cancel', {}],
  ['full_serial', () => native.full_serial(), 'full_serial', {}],
  ['live_stats', () => native.live_stats(), 'live_stats', {}],
  ['share_airdrop', () => native.share_airdrop('https://x.test/r/1'), 'share_airdrop', { url: 'https://x.test/r/1' }],
  ['phone_vibrate', () => native.phone_vibrate(), 'phone_vibrate', {}],
  ['phone_keys', () => native.phone_keys('home'), 'phone_keys', { action: 'home' }],
  ['ios_devices', () => native.ios_devices(), 'ios_devices', {}],
  ['this_ids', () => native.this_ids(), 'this_ids', {}],
  ['usb_stock_file', () => native.usb_stock_file(), 'usb_stock_file', {}],
  ['usb_stock_add', () => native.usb_stock_add('C02X', 'h1,h2', 'r1,r2'), 'usb_stock_add', { key: 'C02X', header: 'h1,h2', row: 'r1,r2' }],
  ['cable_peek', () => native.cable_peek(), 'cable_peek', {}],
  ['android_devices', () => native.android_devices(), 'android_devices', {}],
  ['save_to_downloads', () => native.save_to_downloads('a.csv', 'x;y'), 'save_to_downloads', { name: 'a.csv', content: 'x;y' }],
  ['open_url', () => native.open_url('mailto:a@b.test'), 'plugin:opener|open_url', { url: 'mailto:a@b.test' }],
  ['set_full_screen', () => native.set_full_screen(true), 'plugin:window|set_fullscreen', { label: 'main', value: true }],
];

describe('native_calls', () => {
  it.each(table)('%s sends its command with exactly its argument keys in order', async (_, run, command, args) => {
    const calls = install_fake(async () => 'answer');
    await run().catch(() => {});
    expect(calls).toHaveLength(1);
    expect(calls[0]!.command).toBe(command);
    expect(calls[0]!.args).toEqual(args);
    expect(Object.keys(calls[0]!.args)).toEqual(Object.keys(args));
  });

  it('resolves with the answer as its record reads it, null included', async () => {
    install_fake(async (command) => (command === 'full_serial' ? null : { model: 'MacBook Air' }));
    await expect(native.full_serial()).resolves.toBeNull();
    await expect(native.device_info()).resolves.toMatchObject({ model: 'MacBook Air', cores: 0, disks: [] });
    await expect(native.gpu_sample()).resolves.toMatchObject({ name: '', temp_c: null });
  });

  // Each kind of answer against one of another form.
  const foreign: [string, () => Promise<unknown>, unknown][] = [
    ['a record', () => native.device_info(), []],
    ['a record that its reader refuses', () => native.system_crashes(), { days: 90 }],
    ['a record or null', () => native.win_extra(), 'none'],
    ['a list', () => native.ios_devices(), { udid: 'U1' }],
    ['a list of checks', () => native.security_checks(), null],
    ['a yes or no', () => native.open_system('trash'), 'true'],
    ['a text or null', () => native.full_serial(), 12],
  ];

  it.each(foreign)('rejects where %s is answered with another form', async (_, run, answer) => {
    install_fake(async () => answer);
    await expect(run()).rejects.toMatch(/not of the form/);
  });

  const never_reject: [string, () => Promise<unknown>, unknown][] = [
    ['phone_vibrate', () => native.phone_vibrate(), false],
    ['phone_keys', () => native.phone_keys('home'), []],
    ['save_to_downloads', () => native.save_to_downloads('a.csv', 'x'), null],
    ['set_full_screen', () => native.set_full_screen(true), undefined],
  ];

  it.each(never_reject)('%s resolves with its fallback when the call fails', async (_, run, fallback) => {
    install_fake(() => Promise.reject('Command x not found'));
    await expect(run()).resolves.toEqual(fallback);
  });

  it('save_to_downloads passes a null answer on as null', async () => {
    install_fake(async () => null);
    await expect(native.save_to_downloads('a.csv', 'x')).resolves.toBeNull();
  });

  it('every other wrapper passes the error text on unchanged', async () => {
    const error = 'invalid args `mount` for command `usb_speed`: missing field';
    install_fake(() => Promise.reject(error));
    const passing = table.filter(([name]) => !never_reject.some(([n]) => n === name));
    for (const [, run] of passing) await expect(run()).rejects.toBe(error);
  });

  it('without an injected object a call rejects and a never-rejecting one falls back', async () => {
    await expect(native.live_stats()).rejects.toMatch(/not available/);
    await expect(native.phone_vibrate()).resolves.toBe(false);
  });
});

describe('has_native_bridge', () => {
  beforeEach(() => vi.resetModules());

  it('is fixed when the module loads', async () => {
    const without = await import('./native_calls');
    expect(without.has_native_bridge).toBe(false);
    vi.resetModules();
    install_fake(async () => null);
    const withBridge = await import('./native_calls');
    expect(withBridge.has_native_bridge).toBe(true);
    delete window.__PRALIX__;
    expect(withBridge.has_native_bridge).toBe(true);
  });
});

describe('is_ipad', () => {
  it.each([
    [null, false],
    [undefined, false],
    [{ platform: 'ios', model: 'iPad Pro (11-inch)' }, true],
    [{ platform: 'ios', model: 'iPhone 13' }, false],
    [{ platform: 'macos', model: 'iPad lookalike' }, false],
    [{ platform: 'android', model: 'iPad' }, false],
  ] as const)('%o gives %s', (device, expected) => {
    expect(native.is_ipad(device)).toBe(expected);
  });
});
