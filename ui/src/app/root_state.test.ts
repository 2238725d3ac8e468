import { describe, expect, it } from 'vitest';
import type { CableDevice, CrashSummary, DeviceInfo, SecurityCheck } from '../frame/records';
import { sidebar_badges } from './badges';
import { can_go_back, can_go_forward, current_entry, first_history, go_back, go_forward, go_to } from '../shared/history';
import { is_mac_agent, is_mobile_agent } from './platform';
import { plug_step } from './plug_watch';

describe('page history', () => {
  it('goes back and forward within its ends and drops the forward entries on a new move', () => {
    let h = go_to(go_to(first_history, { page: 'specs' }), { page: 'specs' });
    expect(h.entries.map((e) => e.page)).toEqual(['overview', 'specs', 'specs']);
    expect([can_go_back(h), can_go_forward(h)]).toEqual([true, false]);
    expect(go_forward(h)).toBe(h);
    h = go_back(go_back(h));
    expect([h.index, can_go_back(h), can_go_forward(h)]).toEqual([0, false, true]);
    expect(go_back(h)).toBe(h);
    h = go_to(go_forward(h), { page: 'stock' });
    expect(h.entries.map((e) => e.page)).toEqual(['overview', 'specs', 'stock']);
    expect(current_entry(h)).toEqual({ page: 'stock' });
  });
});

const phone = (id: string, kind: CableDevice['kind'] = 'ios'): CableDevice => ({ id, name: id, kind });

describe('plug detection', () => {
  it.each([
    ['the first answer only seeds', null, [phone('a')], null],
    ['a new device is announced', ['a'], [phone('a'), phone('b')], 'b'],
    ['of two new devices the first in answer order', ['a'], [phone('c'), phone('a'), phone('b')], 'c'],
    ['nothing new, nothing announced', ['a', 'b'], [phone('b')], null],
    ['a device back after an empty answer counts again', [], [phone('a')], 'a'],
  ])('%s', (_, before, answer, announced) => {
    const step = plug_step(before && new Set(before), answer);
    expect(step.announce?.id ?? null).toBe(announced);
    expect([...step.ids]).toEqual(answer.map((d) => d.id));
  });
});

const check = (id: SecurityCheck['id'], status: SecurityCheck['status']): SecurityCheck => ({ id, status, detail: '', source: '' });
const crashes = (system: number) => ({ system }) as CrashSummary;
const device = (grade: 'good' | 'worn' | 'replace') => ({ battery: { grade } }) as DeviceInfo;

describe('sidebar badges', () => {
  it.each([
    ['nothing loaded', null, null, null, {}],
    ['system crashes', crashes(3), [], null, { crashes: '3' }],
    ['no system crash', crashes(0), [], null, {}],
    [
      'lock checks in a bad state, Activation Lock and others aside',
      null,
      [check('mdm', 'detected'), check('sip', 'off'), check('activation_lock', 'detected'), check('firewall', 'off')],
      null,
      { security: '2' },
    ],
    ['an enrolment bypass', null, [check('mdm', 'warn'), check('sip', 'on')], null, { security: '1' }],
    ['a battery to replace', null, null, device('replace'), { overview: '!' }],
    ['a worn battery', null, null, device('worn'), {}],
  ])('%s', (_, crash, checks, dev, expected) => {
    expect(sidebar_badges(crash, checks, dev)).toEqual(expected);
  });
});

describe('platform of the user agent', () => {
  const MAC = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15';
  it.each([
    [MAC, true, false],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', false, false],
    ['Mozilla/5.0 (Linux; ANDROID 14; Pixel 8)', false, true],
    ['Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X)', true, true],
  ])('%s: mac %s, mobile %s', (agent, mac, mobile) => {
    expect([is_mac_agent(agent), is_mobile_agent(agent)]).toEqual([mac, mobile]);
  });
});
