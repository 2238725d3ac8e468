// The hardware sheet as the specs page lays it out: one card per section, the software rows apart.

import { has_own } from '../frame/has_own';
import { translate } from '../frame/i18n/translate';
import type { DetailRow, HardwareDetails } from '../frame/records';
import type { IconName } from '../frame/widgets';

const SECTION_ICONS: Readonly<Record<string, IconName>> = {
  system: 'laptop',
  cpu: 'cpu',
  memory: 'memory',
  gpu: 'gpu',
  display: 'display',
  storage: 'disk',
  camera: 'camera',
  audio: 'speaker',
  network: 'wifi',
  battery: 'battery',
  internal: 'disk',
};

export const spec_section_icon = (id: string): IconName =>
  has_own(SECTION_ICONS, id) ? SECTION_ICONS[id]! : 'info';

/** The rows that the software card shows in place of their sections. */
const SOFTWARE_KEYS = new Set(['d.os', 'd.firmware']);

export interface SpecCard {
  id: string;
  icon: IconName;
  rows: DetailRow[];
}

/**
 * One card per section, in the sheet's order, without the software rows. The network section is
 * left out once the deep details are in: the connectivity card shows it then.
 */
export function spec_cards(details: HardwareDetails, deep_loaded: boolean): SpecCard[] {
  return details.sections
    .filter((s) => !(deep_loaded && s.id === 'network'))
    .map((s) => ({ id: s.id, icon: spec_section_icon(s.id), rows: s.rows.filter((r) => !SOFTWARE_KEYS.has(r.key)) }))
    .filter((card) => card.rows.length > 0);
}

/** The firmware rows of every section. */
export const firmware_rows = (details: HardwareDetails | null): DetailRow[] =>
  details ? details.sections.flatMap((s) => s.rows.filter((r) => r.key === 'd.firmware')) : [];

const DAY = 86_400;
const HOUR = 3_600;

/** Whole days and the hours left over; nothing for an uptime that is not known. */
export function uptime_text(secs: number | undefined): string | undefined {
  if (secs === undefined || !(secs > 0)) return undefined;
  return translate('det.uptimeVal', { d: Math.floor(secs / DAY), h: Math.floor((secs % DAY) / HOUR) });
}
