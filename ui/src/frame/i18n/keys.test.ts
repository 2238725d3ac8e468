// @vitest-environment node
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { checks_of } from '../security_checks';
import { en } from './en';
import { translate } from './translate';
import { vi } from './vi';

const SRC = fileURLToPath(new URL('../..', import.meta.url));

/** The tables as any text looks them up. */
const EN: Readonly<Record<string, string>> = en;
const VI: Readonly<Record<string, string>> = vi;

/** Keys passed to translate() or translate_count() as one literal string anywhere in the page's source. */
function literal_keys(): Map<string, string> {
  const found = new Map<string, string>();
  const files = readdirSync(SRC, { recursive: true, encoding: 'utf8' }).filter(
    (f) => /\.tsx?$/.test(f) && !/\.test\.tsx?$/.test(f) && !f.includes('i18n/vi.ts') && !f.includes('i18n/en.ts'),
  );
  for (const file of files) {
    const text = readFileSync(join(SRC, file), 'utf8');
    for (const m of text.matchAll(/\btranslate\(\s*(['"])([^'"\n]+)\1/g)) found.set(m[2]!, file);
    // A count's text has its singular form beside it.
    for (const m of text.matchAll(/\btranslate_count\(\s*(['"])([^'"\n]+)\1/g)) {
      found.set(m[2]!, file);
      found.set(`${m[2]!}.one`, file);
    }
  }
  return found;
}

/** Keys that the pages compose from a prefix and a value of a record or of the page. */
const compose = (prefix: string, values: string[], suffixes = ['']): string[] =>
  values.flatMap((v) => suffixes.map((s) => `${prefix}${v}${s}`));

/** The checks the security page lists, and its line of the operating system. */
const SHOWN_CHECKS = [...checks_of('protection'), ...checks_of('account'), 'os'];
const SECTION_IDS = ['audio', 'battery', 'camera', 'cpu', 'display', 'gpu', 'memory', 'network', 'storage', 'system', 'internal'];
const TEST_IDS = ['display', 'keyboard', 'pointer', 'speaker', 'mic', 'camera'];
/** The warnings a report stores by key, shown beside its score. */
const ALERTS = ['alBuy', 'frpAccounts', 'frpUnknown', 'hwErrors', 'mdmBypass', 'powerLoss', 'tamper'];
const BACKGROUND_STEPS = ['battery', 'config', 'conn', 'crash', 'disk', 'driver', 'lock', 'net', 'perf'];

const composed: string[] = [
  ...compose('val.', ['Failing', 'Healthy', 'Unhealthy', 'Verified', 'Warning', 'no', 'yes']),
  ...compose('check.', SHOWN_CHECKS),
  ...compose('res.', ALERTS),
  ...compose('secp.d.', SHOWN_CHECKS),
  ...compose('sec.', SECTION_IDS),
  ...compose('bat.', ['good', 'worn', 'replace']),
  ...compose('disk.', ['ok', 'warn', 'fail', 'unknown']),
  ...compose('sig.', ['great', 'good', 'fair', 'weak']),
  ...compose('tier.', ['hdd', 'sata', 'nvme3', 'nvme4']),
  ...compose('src.', ['auto', 'try']),
  ...compose('purpose.', ['quick', 'deep', 'buy', 'sell']),
  ...compose('dc.use.', ['buy', 'deep', 'sell'], ['', '.sub']),
  ...compose('t.', TEST_IDS, ['', '.title', '.sub']),
  ...compose('uc.m.', TEST_IDS),
  ...compose('t.pointer.', ['left', 'right', 'scroll']),
  ...compose('t.speaker.', ['left', 'right', 'both']),
  ...compose('flow.auto.', BACKGROUND_STEPS),
  ...compose('flow.now.', BACKGROUND_STEPS),
  ...compose('cr.lv.', ['ok', 'warn', 'bad', 'unknown']),
  ...compose('cr.k.', ['crash', 'hw', 'power']),
  ...compose('ov3.', ['cpu', 'ram', 'disk', 'net'], ['.ok', '.warn', '.err']),
  ...compose('ov3.bat.', ['good', 'worn', 'replace', 'none']),
  ...compose('sto.cat.', ['apps', 'caches', 'desktop', 'documents', 'downloads', 'free', 'other', 'temp', 'trash']),
  ...compose('su.g.', ['all', 'system', 'user']),
  ...compose('sto.', ['daysAgo', 'monthsAgo', 'yearsAgo'], ['', '.one']),
  ...compose('lw.sig.', ['a', 'b', 'c', 'd', 'e', 'f']),
  ...compose('lw.tipMac', ['1', '2', '3', '4', '5']),
  ...compose('lw.', ['managed', 'bypassed', 'clean', 'reading', 'unread'], ['', 'Sub']),
  ...compose('ai.sug', ['1', '2', '3', '4']),
  ...compose('ai.v.', ['match', 'mismatch', 'unverifiable']),
  ...compose('rm.how', ['1', '2', '3', '4']),
  ...compose('nav.', ['settings']),
  ...compose('set.theme.', ['system', 'light', 'dark']),
  ...compose('usb.err.', ['io', 'no_space', 'not_external']),
  ...compose('usb.tip', ['1', '2', '3', '4']),
  ...compose('th.fan.', ['none', 'quiet', 'spun', 'stuck']),
  ...compose('bt.mode.', ['heavy', 'light']),
];

const placeholders = (text: string) => [...new Set(text.match(/\{[A-Za-z0-9]+\}/g) ?? [])].sort();

describe('translation tables', () => {
  it('hold the same keys in both languages', () => {
    expect(Object.keys(en).sort()).toEqual(Object.keys(vi).sort());
  });

  it('use the same placeholders in both texts of every key', () => {
    const differing = Object.keys(vi).filter(
      (key) => placeholders(VI[key]!).join() !== placeholders(EN[key] ?? '').join(),
    );
    expect(differing).toEqual([]);
  });

  it('give every singular form a count text, and Vietnamese the same text for both', () => {
    const orphans = Object.keys(en).filter((key) => key.endsWith('.one') && !Object.hasOwn(en, key.slice(0, -4)));
    expect(orphans).toEqual([]);
    const differing = Object.keys(vi).filter((key) => key.endsWith('.one') && VI[key] !== VI[key.slice(0, -4)]);
    expect(differing).toEqual([]);
  });

  it('write keys as a family prefix and one to three segments', () => {
    const malformed = Object.keys(vi).filter((key) => !/^[A-Za-z0-9]+(\.[A-Za-z0-9_]+){1,3}$/.test(key));
    expect(malformed).toEqual([]);
  });

  it('leave the type check to refuse a key written whole that English lacks, and a Vietnamese table short of one', () => {
    // @ts-expect-error no such key
    expect(translate('no.suchKey')).toBe('no.suchKey');
    // @ts-expect-error every key of the English table wants its Vietnamese text
    const short: typeof vi = { 'ai.askAbout': vi['ai.askAbout'] };
    expect(Object.keys(short)).toHaveLength(1);
  });

  it('hold every key the page looks up literally', () => {
    const keys = literal_keys();
    expect(keys.size).toBeGreaterThan(0);
    const missing = [...keys].filter(([key]) => !Object.hasOwn(vi, key) || !Object.hasOwn(en, key));
    expect(missing).toEqual([]);
  });

  it('hold every key the pages compose from record and page values', () => {
    const missing = composed.filter((key) => !Object.hasOwn(vi, key) || !Object.hasOwn(en, key));
    expect(missing).toEqual([]);
  });
});
