import { beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import type { ChipBoardInfo } from '../frame/records';
import { cache_size_text, chip_board_rows, clock_text } from './chip_board_rows';

const sheet = (over: Partial<ChipBoardInfo> = {}): ChipBoardInfo => ({
  arch: 'arm64',
  vendor: 'Apple',
  p_cores: 4,
  e_cores: 4,
  cores: 8,
  threads: 8,
  base_mhz: null,
  max_mhz: null,
  e_max_mhz: null,
  l1d_kb: null,
  l1i_kb: null,
  l2_kb: null,
  e_l2_kb: null,
  l3_kb: null,
  board_maker: null,
  board_model: null,
  board_version: null,
  ram_type: null,
  ram_maker: null,
  ram_speed: null,
  ram_slots: null,
  ram_slots_used: null,
  ram_max_gb: null,
  ram_soldered: true,
  ...over,
});

const labels = (rows: [string, string][]) => Object.fromEntries(rows);

beforeEach(() => set_language('en'));

describe('clock and size texts', () => {
  it.each([
    [3504, '3.5 GHz'],
    [4056, '4.06 GHz'],
    [2568, '2.57 GHz'],
    [2000, '2 GHz'],
  ])('%i MHz is %s', (mhz, text) => expect(clock_text(mhz)).toBe(text));

  it.each([
    [128, '128 KB'],
    [1023, '1,023 KB'],
    [1024, '1 MB'],
    [1536, '1.5 MB'],
    [16384, '16 MB'],
  ])('%i KB is %s', (kb, text) => expect(cache_size_text(kb)).toBe(text));
});

describe('chip_board_rows', () => {
  it('gives an Apple silicon Mac its clocks and caches by cluster, without a threads row', () => {
    const rows = chip_board_rows(
      sheet({ max_mhz: 4056, e_max_mhz: 2568, l1d_kb: 128, l1i_kb: 192, l2_kb: 16384, e_l2_kb: 4096 }),
    );
    expect(rows.cpu).toEqual([
      ['Architecture', 'ARM64 (Apple Silicon)'],
      ['Max clock', '4.06 GHz (efficiency cores 2.57 GHz)'],
      ['L1 cache', '128 KB data + 192 KB instruction (per core)'],
      ['L2 cache', '16 MB (performance cluster) + 4 MB (efficiency cluster)'],
    ]);
    expect([rows.memory, rows.system]).toEqual([[], []]);
  });

  it('gives an Intel Mac its threads, clocks and caches', () => {
    const rows = chip_board_rows(
      sheet({ arch: 'x86_64', vendor: 'Intel', cores: 6, threads: 12, base_mhz: 2600, max_mhz: 4500, l1d_kb: 32, l2_kb: 256, l3_kb: 12288 }),
    );
    expect(rows.cpu).toEqual([
      ['Architecture', 'x86-64'],
      ['Threads', '6 cores · 12 threads'],
      ['Base clock', '2.6 GHz'],
      ['Max clock', '4.5 GHz'],
      ['L1 cache', '32 KB data + 0 KB instruction (per core)'],
      ['L2 cache', '256 KB'],
      ['L3 cache', '12 MB'],
    ]);
  });

  it.each([
    ['arm64', 'Ampere', 'ARM64'],
    ['riscv64', null, 'riscv64'],
  ])('writes the architecture %s of a %s chip as %s', (arch, vendor, text) => {
    expect(chip_board_rows(sheet({ arch, vendor })).cpu[0]).toEqual(['Architecture', text]);
  });

  it.each([
    ['a free slot', 1, false, 'Yes: free slot available'],
    ['both slots used', 2, false, 'Yes: swap for larger modules'],
    ['an unknown count in use', null, false, 'Yes: swap for larger modules'],
    ['soldered memory', 1, true, undefined],
  ])('memory with %s', (_, used, soldered, upgrade) => {
    const rows = labels(
      chip_board_rows(
        sheet({ ram_type: 'DDR4', ram_maker: 'Micron', ram_speed: 2667, ram_slots: 2, ram_slots_used: used, ram_max_gb: 64, ram_soldered: soldered }),
      ).memory,
    );
    expect(rows).toEqual({
      'RAM type': 'DDR4',
      'RAM maker': 'Micron',
      'RAM speed': '2,667 MT/s',
      'RAM slots': `2 slots, ${used ?? 0} in use`,
      'Max RAM supported': '64 GB',
      ...(upgrade ? { 'RAM upgrade': upgrade } : {}),
    });
  });

  it.each([
    ['Apple', [['Motherboard', 'Apple Inc. · 1.0']]],
    ['Intel', [['Motherboard', 'Apple Inc. · Mac-7BA5B2D9E42DDD94 · 1.0']]],
  ])('names the board of a %s machine, the model only where it is no model identifier', (vendor, rows) => {
    const board = { board_maker: 'Apple Inc.', board_model: 'Mac-7BA5B2D9E42DDD94', board_version: '1.0' };
    expect(chip_board_rows(sheet({ vendor, ...board })).system).toEqual(rows);
  });

  it('leaves out what a sheet of missing and broken fields does not hold', () => {
    const broken = { arch: null, cores: '8', max_mhz: Number.NaN, ram_slots: 0, ram_soldered: null } as unknown as ChipBoardInfo;
    expect(chip_board_rows(broken)).toEqual({ cpu: [], memory: [], system: [] });
  });
});
