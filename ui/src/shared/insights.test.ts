import { describe, expect, it } from 'vitest';
import type { BatteryHealth } from '../frame/records';
import { deep, device, disk, wifi } from '../testing/mac_fixtures';
import { build_insights, disk_speed_tier, signal_bar_value, wifi_signal_class } from './insights';

const worn_out: BatteryHealth = {
  health_pct: 64,
  cycles: 1100,
  design_wh: 0,
  full_wh: 0,
  charge_pct: 50,
  os_reported_pct: null,
  grade: 'replace',
};

const INTEL = 'Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz';

describe('build_insights', () => {
  it.each([
    ['an Apple-silicon Mac', device(), deep(), [{ key: 'ins.macSoldered', vars: { ram: 16 }, tone: 'info' }]],
    ['an Apple-silicon Mac before its deep details arrive', device(), null, [{ key: 'ins.macSoldered', vars: { ram: 16 }, tone: 'info' }]],
    ['an Intel Mac', device({ cpu: INTEL }), deep({ apple_silicon: false }), [{ key: 'ins.macIntel', tone: 'warn' }]],
    ['an Intel Mac before its deep details arrive', device({ cpu: INTEL }), null, [{ key: 'ins.macIntel', tone: 'warn' }]],
    ['a Mac whose processor was not read', device({ cpu: '' }), null, []],
    ['a Mac whose processor was not read, with deep details', device({ cpu: '' }), deep({ apple_silicon: false }), []],
    [
      'every drawback at once, in rule order',
      device({ cpu: INTEL, disks: [disk({ kind: 'hdd', total_gb: 500, avail_gb: 47 })], battery: worn_out }),
      deep({ apple_silicon: false, swap_used_gb: 2, wifi: wifi({ generation: 4 }) }),
      [
        { key: 'ins.macIntel', tone: 'warn' },
        { key: 'ins.hdd', tone: 'warn' },
        { key: 'ins.diskFull', vars: { pct: 9, gb: 47 }, tone: 'warn' },
        { key: 'ins.swap', vars: { gb: 2 }, tone: 'info' },
        { key: 'ins.battery', tone: 'warn' },
        { key: 'ins.wifiOld', tone: 'info' },
      ],
    ],
    // 49.6 of 500 GB is 9.92 %, which rounds to 10: not below 10.
    ['a disk just at 10 % free', device({ disks: [disk({ avail_gb: 49.6 })] }), deep(), ['ins.macSoldered']],
    ['a disk of unknown free space', device({ disks: [disk({ avail_gb: null })] }), deep(), ['ins.macSoldered']],
    ['a disk of no size', device({ disks: [disk({ total_gb: 0, avail_gb: 0 })] }), deep(), ['ins.macSoldered']],
    ['no disk at all', device({ disks: [] }), deep(), ['ins.macSoldered']],
    ['swap under 2 GB', device(), deep({ swap_used_gb: 1.9 }), ['ins.macSoldered']],
    ['swap with no memory figure', device(), deep({ swap_used_gb: 4, mem_total_gb: 0 }), ['ins.macSoldered']],
    ['Wi-Fi 5', device(), deep({ wifi: wifi({ generation: 5 }) }), ['ins.macSoldered']],
    ['a PHY mode of no generation', device(), deep({ wifi: wifi({ generation: null }) }), ['ins.macSoldered']],
    [
      'a phone, which skips the Mac and swap rules',
      device({ platform: 'ios', battery: worn_out }),
      deep({ swap_used_gb: 3 }),
      ['ins.battery'],
    ],
  ])('for %s', (_, dev, dp, want) => {
    const got = build_insights(dev, null, dp);
    const keys_only = want.every((w) => typeof w === 'string');
    expect(keys_only ? got.map((i) => i.key) : got).toEqual(want);
  });

  it.each([
    ['no benchmark', undefined, true],
    ['a benchmark without drive figures', { disk_read_mbs: null, disk_write_mbs: null }, true],
    ['a hard disk speed', { disk_read_mbs: 249, disk_write_mbs: 180 }, true],
    ['a SATA speed', { disk_read_mbs: 250, disk_write_mbs: 240 }, false],
    ['an NVMe speed', { disk_read_mbs: 2800, disk_write_mbs: 2100 }, false],
  ])('warns of a hard disk with %s measured: %s', (_, figures, warned) => {
    const bench = figures && { cpu_single: null, cpu_multi: null, threads: 0, cpu_sustain_pct: null, ...figures };
    const keys = build_insights(device({ disks: [disk({ kind: 'hdd' })] }), null, deep(), bench).map((i) => i.key);
    expect(keys.includes('ins.hdd')).toBe(warned);
  });

  it('keeps a fractional swap figure as it is', () => {
    const swap = build_insights(device(), null, deep({ swap_used_gb: 2.5 })).find((i) => i.key === 'ins.swap');
    expect(swap?.vars).toEqual({ gb: 2.5 });
  });
});

describe('wifi_signal_class', () => {
  it.each([
    [-40, null, 'great'],
    [-55, null, 'great'],
    [-56, null, 'good'],
    [-67, null, 'good'],
    [-68, null, 'fair'],
    [-75, null, 'fair'],
    [-76, null, 'weak'],
    [null, 80, 'great'],
    [null, 79, 'good'],
    [null, 60, 'good'],
    [null, 59, 'fair'],
    [null, 40, 'fair'],
    [null, 39, 'weak'],
    // The dBm reading wins over the percentage.
    [-80, 95, 'weak'],
    [null, null, undefined],
    [undefined, undefined, undefined],
  ])('of %s dBm and %s %% is %s', (dbm, pct, want) => {
    expect(wifi_signal_class(dbm, pct)).toBe(want);
  });
});

describe('signal_bar_value', () => {
  it.each([
    [-95, null, 0],
    [-90, null, 0],
    [-65, null, 50],
    [-40, null, 100],
    [-30, null, 100],
    [null, 72, 72],
    [null, null, 0],
  ])('of %s dBm and %s %% fills %s', (dbm, pct, want) => {
    expect(signal_bar_value(dbm, pct)).toBe(want);
  });
});

describe('disk_speed_tier', () => {
  it.each([
    [0, 'hdd'],
    [249, 'hdd'],
    [250, 'sata'],
    [699, 'sata'],
    [700, 'nvme3'],
    [3999, 'nvme3'],
    [4000, 'nvme4'],
    [7000, 'nvme4'],
  ])('of %s MB/s is %s', (read, want) => {
    expect(disk_speed_tier(read)).toBe(want);
  });
});
