// The form of a report that leaves this machine, for a share link or a remote buyer: translated
// texts of the findings and the sheet, and no field beyond these. Its serial is only ever the
// masked one.

import { current_language, detail_row_text, format_date_time, format_number, translate, type Language } from '../../frame/i18n/translate';
import type { DeepInfo, DetailRow } from '../../frame/records';
import { joined } from '../../shared/connectivity_text';
import { shown_model } from '../../shared/host_system';
import { disk_figures, fast_ports, wifi_signal_class } from '../../shared/insights';
import { readable_report } from '../readable_report';
import type { Report } from '../../shared/report';
import { SUSTAIN_FLOOR_PCT } from '../result_blocks';
import { build_result_rows, sell_row, type ResultRow } from '../result_rows';
import { headline_text, score_note_text } from '../../shared/score';
import { spec_sections_with_battery } from '../spec_sections';

export interface PublicItem {
  name: string;
  sub?: string;
  text: string;
  tone: 'ok' | 'warn' | 'err' | 'na';
  src?: string;
}

export interface PublicGroup {
  title: string;
  items: PublicItem[];
}

export interface PublicSpecSection {
  title: string;
  rows: [string, string][];
}

export interface PublicReport {
  v: 1;
  lang: Language;
  reportId: string;
  title: string;
  grade: string;
  score: number;
  subtitle: string;
  scoreNote: string;
  alerts: string[];
  groups: PublicGroup[];
  specs: PublicSpecSection[];
  footer: string;
}

const BULLET = '\u2022';

/**
 * The serial masking of the native side: 8 characters or more keep the first 4 and the last 3
 * around four bullets, shorter ones become bullets. A masked serial comes out unchanged, so a
 * full serial that a stored report might carry is never sent.
 */
export function mask_serial(serial: string): string {
  const chars = Array.from(serial.trim());
  if (chars.length >= 8) return [...chars.slice(0, 4), BULLET.repeat(4), ...chars.slice(-3)].join('');
  return BULLET.repeat(chars.length);
}

function public_item(row: ResultRow): PublicItem {
  return {
    name: row.name,
    ...(row.sub !== undefined ? { sub: row.sub } : {}),
    text: row.text,
    tone: row.tone === 'info' ? 'na' : row.tone,
    ...(row.src !== undefined ? { src: translate(`src.${row.src}`) } : {}),
  };
}

function public_groups(r: Report): PublicGroup[] {
  const rows = build_result_rows(r);
  const groups: [string, ResultRow[]][] = [
    ['grp.lock', rows.lock],
    ['grp.hw', rows.hw],
    ['grp.notChecked', rows.notChecked],
  ];
  const groups_out = groups.map(([title, lines]) => ({ title: translate(title), items: lines.map(public_item) }));
  if (r.sell) {
    const { name, tone } = sell_row(r.sell);
    groups_out.push({ title: translate('sell.grp'), items: [{ name, text: '', tone: tone === 'ok' ? 'ok' : 'na' }] });
  }
  return groups_out.filter((g) => g.items.length > 0);
}

function performance_rows(r: Report): [string, string][] {
  const rows: [string, string][] = [];
  const { bench, net } = r;
  const disk = disk_figures(bench);
  if (disk) {
    const read = `${translate('perf.diskRead')} ${format_number(disk.read)} MB/s`;
    const write = `${translate('perf.diskWrite')} ${format_number(disk.write)} MB/s`;
    rows.push([translate('item.disk'), `${read} · ${write}`]);
  }
  if (bench && bench.cpu_multi !== null) {
    const values = { s: format_number(bench.cpu_single ?? 0), m: format_number(bench.cpu_multi), n: bench.threads };
    rows.push(['CPU', translate('perf.cpuScores', values)]);
  }
  if (bench && bench.cpu_sustain_pct !== null) {
    const key = bench.cpu_sustain_pct < SUSTAIN_FLOOR_PCT ? 'perf.throttle' : 'perf.sustain';
    rows.push(['', translate(key, { p: bench.cpu_sustain_pct })]);
  }
  if (net) {
    rows.push([translate('perf.net'), translate('perf.netVal', { d: format_number(net.down_mbps), p: format_number(net.ping_ms) })]);
  }
  return rows;
}

/** Fewer lines than the result page shows: no connection state, signal figures or memory. */
function connectivity_rows(deep: DeepInfo): [string, string][] {
  const rows: [string, string][] = [];
  const { wifi, bluetooth, ports, power } = deep;
  if (wifi) {
    const kind = wifi.generation ?? wifi.standard;
    const signal = wifi.connected ? wifi_signal_class(wifi.signal_dbm, wifi.signal_pct) : undefined;
    const parts = [kind !== null && kind !== '' ? `Wi-Fi ${kind}` : null, signal ? translate(`sig.${signal}`) : null];
    rows.push(['Wi-Fi', joined(parts, ' · ')]);
  }
  if (bluetooth) rows.push(['Bluetooth', translate(bluetooth.on ? 'st.on' : 'st.off')]);
  const fast = fast_ports(ports);
  if (fast.length > 0) rows.push([translate('conn.ports'), `${fast.length} × ${fast[0]!.speed}`]);
  if (power && power.full_mah !== null && power.design_mah !== null) {
    rows.push([translate('pw.capacity'), `${format_number(power.full_mah)} / ${format_number(power.design_mah)} mAh`]);
  }
  return rows;
}

/** A sheet row's label and value; the serial row goes out masked whatever the stored report holds. */
function sheet_row(row: DetailRow): [string, string] {
  const value = detail_row_text(row);
  return [translate(row.key), row.key === 'd.serial' ? mask_serial(value) : value];
}

function public_specs(r: Report): PublicSpecSection[] {
  const specs: PublicSpecSection[] = [];
  const performance = performance_rows(r);
  if (performance.length > 0) specs.push({ title: translate('perf.title'), rows: performance });
  for (const section of spec_sections_with_battery(r.device, r.details)) {
    specs.push({ title: translate(`sec.${section.id}`), rows: section.rows.map(sheet_row) });
  }
  const connectivity = r.deep ? connectivity_rows(r.deep) : [];
  if (connectivity.length > 0) specs.push({ title: translate('conn.title'), rows: connectivity });
  return specs;
}

/** The report as it is shared or sent, in the current language. */
export function build_public_report(stored: Report): PublicReport {
  const r = readable_report(stored);
  const model = shown_model(r.device, r.deep);
  const serial = r.device.serial_masked ? mask_serial(r.device.serial_masked) : '';
  return {
    v: 1,
    lang: current_language(),
    reportId: r.id,
    title: headline_text(r),
    grade: r.grade,
    score: r.score,
    subtitle: [model, translate(`purpose.${r.purpose}`), format_date_time(r.createdAt)].join(' · '),
    scoreNote: `${score_note_text(r)} · ${translate('res.howScore')}`,
    alerts: r.alerts.map((key) => translate(key)),
    groups: public_groups(r),
    specs: public_specs(r),
    footer: `${serial ? `Serial ${serial} · ` : ''}${r.id}`,
  };
}
