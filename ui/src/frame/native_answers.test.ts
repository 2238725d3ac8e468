// Every pinned native answer (tests/fixtures/answers/, which the native tests compare with what the
// commands answer) through the call that reads it: the reader must keep every key of the answer
// with its value, and give no field that no answer of its command has.

import { afterEach, describe, expect, it } from 'vitest';
import { FakeBridge } from '../testing/fake_bridge';
import * as native from './native_calls';

const files = import.meta.glob('../../../tests/fixtures/answers/**/*.json', { eager: true, import: 'default' });

/** The call of each command that has pinned answers. */
const CALLS: Record<string, () => Promise<unknown>> = {
  android_devices: native.android_devices,
  battery_sample: native.battery_sample,
  cpuz_info: native.cpuz_info,
  deep_info: native.deep_info,
  device_info: native.device_info,
  full_serial: native.full_serial,
  gpu_sample: native.gpu_sample,
  hardware_details: native.hardware_details,
  ios_devices: native.ios_devices,
  list_apps: native.list_apps,
  security_checks: native.security_checks,
  software_updates: native.software_updates,
  startup_items: native.startup_items,
  this_ids: native.this_ids,
  win_extra: native.win_extra,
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

  it('are there, each of a command that the page reads', () => {
    expect(answers.length).toBeGreaterThan(0);
    expect(answers.filter(([, command]) => !CALLS[command]).map(([file]) => file)).toEqual([]);
  });

  it.each(answers)('%s keeps every key and value through its reader', async (_, command, answer) => {
    new FakeBridge().answer(command, answer).install();
    expect(dropped(answer, await CALLS[command]!())).toEqual([]);
  });

  it('give every field that a reader gives', async () => {
    const given: Record<string, Set<string>> = {};
    const read: Record<string, Set<string>> = {};
    for (const [, command, answer] of answers) {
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
