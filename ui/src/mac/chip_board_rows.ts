// The rows that the processor and board sheet adds to the specs page's processor, memory and
// system cards.

import { format_number, translate, translate_count } from '../frame/i18n/translate';
import type { ChipBoardInfo } from '../frame/records';

/** A translated label and its shown value. */
export type SpecRow = [label: string, value: string];

export interface ChipBoardRows {
  cpu: SpecRow[];
  memory: SpecRow[];
  system: SpecRow[];
}

/** A figure counts when it is a number other than 0; a text when it is not empty. */
const figure = (n: unknown): number | undefined =>
  typeof n === 'number' && Number.isFinite(n) && n !== 0 ? n : undefined;
const word = (t: unknown): string | undefined => (typeof t === 'string' && t !== '' ? t : undefined);
/** The text of a figure that counts. */
const shown = (n: unknown, form: (n: number) => string): string | undefined => {
  const value = figure(n);
  return value === undefined ? undefined : form(value);
};

/** Rows collected in order; a row without a value is left out. */
function row_list() {
  const rows: SpecRow[] = [];
  const add = (key: string, value: string | undefined) => {
    if (value !== undefined) rows.push([translate(key), value]);
  };
  return { rows, add };
}

/** 3,504 MHz is 3.5 GHz: at most two decimals. */
export const clock_text = (mhz: number) => `${format_number(mhz / 1000, 2)} GHz`;

/** KB below 1,024 KB; MB above, with a decimal only where the size is no whole number of MB. */
export function cache_size_text(kb: number): string {
  if (kb < 1024) return `${format_number(kb)} KB`;
  return `${format_number(kb / 1024, kb % 1024 === 0 ? 0 : 1)} MB`;
}

function architecture(arch: string, apple: boolean): string {
  if (arch === 'arm64') return apple ? 'ARM64 (Apple Silicon)' : 'ARM64';
  if (arch === 'x86_64') return 'x86-64';
  return arch;
}

function processor_rows(info: ChipBoardInfo, apple: boolean): SpecRow[] {
  const { rows, add } = row_list();
  const arch = word(info.arch);
  add('cz.arch', arch && architecture(arch, apple));
  const cores = figure(info.cores);
  const threads = figure(info.threads);
  if (cores !== undefined && threads !== undefined && cores !== threads) {
    add('cz.threads', translate('cz.threadsVal', { c: format_number(cores), n: format_number(threads) }));
  }
  add('cz.base', shown(info.base_mhz, clock_text));
  const max = figure(info.max_mhz);
  const e_max = figure(info.e_max_mhz);
  if (max !== undefined) {
    add('cz.max', e_max ? translate('cz.maxPE', { p: clock_text(max), e: clock_text(e_max) }) : clock_text(max));
  }
  const l1d = figure(info.l1d_kb);
  const l1i = figure(info.l1i_kb);
  if (l1d !== undefined || l1i !== undefined) {
    add('cz.l1', translate('cz.l1Val', { d: cache_size_text(l1d ?? 0), i: cache_size_text(l1i ?? 0) }));
  }
  const l2 = figure(info.l2_kb);
  const e_l2 = figure(info.e_l2_kb);
  if (l2 !== undefined) {
    add('cz.l2', e_l2 ? translate('cz.l2PE', { p: cache_size_text(l2), e: cache_size_text(e_l2) }) : cache_size_text(l2));
  }
  add('cz.l3', shown(info.l3_kb, cache_size_text));
  return rows;
}

function memory_rows(info: ChipBoardInfo): SpecRow[] {
  const { rows, add } = row_list();
  add('cz.ramType', word(info.ram_type));
  add('cz.ramMaker', word(info.ram_maker));
  add('cz.ramSpeed', shown(info.ram_speed, (speed) => `${format_number(speed)} MT/s`));
  const slots = figure(info.ram_slots);
  const used = typeof info.ram_slots_used === 'number' ? info.ram_slots_used : undefined;
  if (slots !== undefined) {
    add('cz.slots', translate_count('cz.slotsVal', slots, { n: format_number(slots), u: format_number(used ?? 0) }));
  }
  add('cz.ramMax', shown(info.ram_max_gb, (gb) => `${format_number(gb)} GB`));
  if (info.ram_soldered === false && slots !== undefined) {
    add('cz.upgradable', translate(used !== undefined && used < slots ? 'cz.freeSlot' : 'cz.swapOnly'));
  }
  return rows;
}

/** The board's model repeats the model identifier on a Mac, so it is left out there. */
function system_rows(info: ChipBoardInfo, apple: boolean): SpecRow[] {
  const parts = [word(info.board_maker), apple ? undefined : word(info.board_model), word(info.board_version)];
  const board = parts.filter(Boolean).join(' · ');
  return board ? [[translate('cz.board'), board]] : [];
}

export function chip_board_rows(info: ChipBoardInfo): ChipBoardRows {
  const apple = info.vendor === 'Apple';
  return { cpu: processor_rows(info, apple), memory: memory_rows(info), system: system_rows(info, apple) };
}
