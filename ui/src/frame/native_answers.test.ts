// Every pinned native answer (tests/fixtures/answers/, which the native tests compare with what the
// commands answer) through the call that reads it: the reader must keep every key of the answer
// with its value, and give no field that no answer of its command has. The files of fallbacks/
// are what each command answers when its body fails, one for every command of the native table.

import { afterEach, describe, expect, it } from 'vitest';
import { FakeBridge } from '../testing/fake_bridge';
import * as native from './native_calls';

const files = import.meta.glob('../../../tests/fixtures/answers/**/*.json', { eager: true, import: 'default' });

/** The call of each native command, with arguments where it takes them. */
const CALLS: Record<string, () => Promise<unknown>> = {
  android_devices: native.android_devices,
  battery_sample: native.battery_sample,
  cable_peek: native.cable_peek,
  cpuz_info: native.cpuz_info,
  deep_info: native.deep_info,
  device_info: native.device_info,
  fan_speeds: native.fan_speeds,
  full_serial: native.full_serial,
  gpu_sample: native.gpu_sample,
  hardware_details: native.hardware_details,
  ios_devices: native.ios_devices,
  list_apps: native.list_apps,
  live_stats: native.live_stats,
  open_system: () => native.open_system('storage'),
  phone_keys: () => native.phone_keys('list'),
  phone_vibrate: native.phone_vibrate,
  reveal_file: () => native.reveal_file('/Users/pralix/Downloads/report.pdf'),
  run_benchmarks: native.run_benchmarks,
  save_to_downloads: () => native.save_to_downloads('stock.csv', 'a,b'),
  security_checks: native.security_checks,
  share_airdrop: () => native.share_airdrop('https://share.invalid/r/ab12'),
  software_updates: native.software_updates,
  startup_items: native.startup_items,
  storage_scan: native.storage_scan,
  stress_cpu: () => native.stress_cpu(45),
  system_crashes: native.system_crashes,
  this_ids: native.this_ids,
  usb_list: native.usb_list,
  usb_speed: () => native.usb_speed('/Volumes/STICK'),
  usb_stock_add: () => native.usb_stock_add('C02X', 'model', 'row'),
  usb_stock_file: native.usb_stock_file,
  usb_verify_cancel: native.usb_verify_cancel,
  usb_verify_start: () => native.usb_verify_start('/Volumes/STICK', 0),
  usb_verify_status: native.usb_verify_status,
  win_extra: native.win_extra,
};

/**
 * Fallbacks that their call takes as the failed call they stand for, and why; every other one
 * must be read as it stands (a hardware sheet's "unknown" disk health, say, is a word the
 * pages know).
 */
const FAILS_AS_A_CALL: Record<string, string> = {
  // No ids read: the inventory's card has nothing to add.
  'fallbacks/this_ids.json': 'the answer is not of the form the command answers',
};

/** Values of an answer that its reader reads otherwise, as `dropped` names them, and why. */
const READ_OTHERWISE: Record<string, string[]> = {
  // A summary that could not be read is still this computer's, and this build is the Mac program.
  'fallbacks/device_info.json': ['.platform: "" read as "macos"'],
};

/** Fields that the page gives though no native answer has them, and why. */
const PAGE_ONLY: Record<string, string[]> = {
  // Written only when present, and no command fills it.
  device_info: ['android'],
};

/** The command and its whole answer for a file: the Android files each hold one device's record. */
function answer_of(file: string, value: unknown): [string, unknown] {
  const [folder, name] = file.split('/').slice(-2) as [string, string];
  if (folder === 'android') return ['android_devices', [value]];
  return [name.replace(/\.json$/, ''), value];
}

/** The key paths of a value ("disks[].kind"), its leaves' paths among them. */
function paths(value: unknown, at = '', into = new Set<string>()): Set<string> {
  if (Array.isArray(value)) value.forEach((v) => paths(v, `${at}[]`, into));
  else if (value !== null && typeof value === 'object') {
    for (const [key, v] of Object.entries(value)) {
      into.add(`${at}.${key}`);
      paths(v, `${at}.${key}`, into);
    }
  }
  return into;
}

/** Where `read` lacks a key of `answer`, or holds another value. */
function dropped(answer: unknown, read: unknown, at = ''): string[] {
  if (Array.isArray(answer)) {
    if (!Array.isArray(read) || read.length !== answer.length) return [`${at} (a list of ${answer.length})`];
    return answer.flatMap((v, i) => dropped(v, read[i], `${at}[${i}]`));
  }
  if (answer !== null && typeof answer === 'object') {
    if (read === null || typeof read !== 'object') return [`${at} (a record)`];
    const fields = read as Record<string, unknown>;
    return Object.entries(answer).flatMap(([key, v]) =>
      key in fields ? dropped(v, fields[key], `${at}.${key}`) : [`${at}.${key}`],
    );
  }
  return Object.is(answer, read) ? [] : [`${at}: ${JSON.stringify(answer)} read as ${JSON.stringify(read)}`];
}

afterEach(() => {
  delete window.__PRALIX__;
});

describe('the pinned native answers', () => {
  const answers = Object.entries(files).map(([file, value]) => [file.replace(/^.*answers\//, ''), ...answer_of(file, value)] as const);

  const read_as_it_stands = answers.filter(([file]) => !(file in FAILS_AS_A_CALL));

  it('are there, each of a command that the page reads, and a fallback of every command', () => {
    expect(answers.length).toBeGreaterThan(0);
    expect(answers.filter(([, command]) => !CALLS[command]).map(([file]) => file)).toEqual([]);
    const fallbacks = answers.filter(([file]) => file.startsWith('fallbacks/')).map(([, command]) => command);
    expect(fallbacks.sort()).toEqual(Object.keys(CALLS).sort());
  });

  it.each(read_as_it_stands)('%s keeps every key and value through its reader', async (file, command, answer) => {
    new FakeBridge().answer(command, answer).install();
    expect(dropped(answer, await CALLS[command]!())).toEqual(READ_OTHERWISE[file] ?? []);
  });

  it.each(Object.entries(FAILS_AS_A_CALL))('%s fails as its call would', async (file, error) => {
    const [, command, answer] = answers.find(([f]) => f === file)!;
    new FakeBridge().answer(command, answer).install();
    await expect(CALLS[command]!()).rejects.toBe(error);
  });

  it('give every field that a reader gives', async () => {
    const given: Record<string, Set<string>> = {};
    const read: Record<string, Set<string>> = {};
    for (const [, command, answer] of read_as_it_stands) {
      new FakeBridge().answer(command, answer).install();
      paths(answer, '', (given[command] ??= new Set()));
      paths(await CALLS[command]!(), '', (read[command] ??= new Set()));
    }
    const unknown = Object.entries(read).flatMap(([command, fields]) =>
      [...fields].filter((f) => !given[command]!.has(f)).map((f) => `${command}${f}`),
    );
    const page_only = Object.entries(PAGE_ONLY).flatMap(([command, fields]) => fields.map((f) => `${command}.${f}`));
    expect(unknown).toEqual(page_only);
  });
});
