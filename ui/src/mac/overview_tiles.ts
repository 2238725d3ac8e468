// What each tile of the overview says about the current readings, and the headline verdict. Pure
// functions of the page context's records, so every threshold can be checked without drawing.

import { disk_space, used_percent } from '../shared/disk_space';
import { shown_model } from '../shared/host_system';
import { FALLBACK_DETAILS, type Report } from '../shared/report';
import { deduction_line, score_report } from '../shared/score';
import { unread_readings, type Reading } from '../shared/unread_readings';
import type { TextKey } from '../frame/i18n/en';
import { detail_row_text, format_number, translate, translate_count } from '../frame/i18n/translate';
import type {
  DeepInfo,
  DeviceInfo,
  DiskEntry,
  FanReadings,
  HardwareDetails,
  LiveStats,
  SecurityCheck,
} from '../frame/records';
import type { ViewContext } from '../shared/view_context';
import { format_bytes, iso_seconds, relative_age } from '../frame/widgets';
import type { TileTone } from '../frame/widgets/OverviewTile';

/** The texts of one tile; the status line shows only with both a tone and a status. */
export interface TileFacts {
  big: string;
  right?: string;
  tone?: TileTone;
  status?: string;
  sub?: string;
  /** The fill of the tile's bar meter, when it has one. */
  meter?: number;
}

const LOADING = '…';
/** Read, and nothing there. */
const NONE = '–';

/** The values from which a reading warns, and from which it is bad news. */
interface Thresholds {
  warn: number;
  err: number;
}

/** The processor's load and the share of memory in use, in percent. */
const CPU_LOAD: Thresholds = { warn: 60, err: 85 };
const MEMORY_IN_USE: Thresholds = { warn: 75, err: 90 };
/** A system disk with less free than this share, in percent, warns whatever its health. */
const LOW_FREE_SHARE = 10;
/** A fan at this share of its top speed or faster is busy; below one turn a minute it stands. */
const BUSY_FAN_SHARE = 0.6;
const STILL_RPM = 1;
/** The processor share, in percent, from which the busiest process is a hog. */
const HOG_CPU: Thresholds = { warn: 50, err: 80 };
/** The least full scale of the top apps' bars, so that an idle list does not fill them. */
const LEAST_CPU_SCALE = 5;
const LEAST_MEMORY_SCALE_MB = 512;
const MB_PER_GB = 1024;
/** Scores below which the headline asks for care, and for a review. */
const CARE_BELOW = 90;
const REVIEW_BELOW = 75;

/** No tone without a reading: a load that was not read is neither easy nor heavy. */
const by_thresholds = (value: number | undefined, at: Thresholds): 'ok' | 'warn' | 'err' | undefined =>
  value === undefined ? undefined : value < at.warn ? 'ok' : value < at.err ? 'warn' : 'err';

const percent = (value: number) => `${format_number(value)}%`;

export function processor_tile(device: DeviceInfo | null, live: LiveStats | null): TileFacts {
  const tone = by_thresholds(live?.cpu_pct, CPU_LOAD);
  return {
    big: device ? device.cpu : LOADING,
    right: live ? percent(live.cpu_pct) : undefined,
    tone,
    status: tone && translate(`ov3.cpu.${tone}`),
    sub: device ? translate('ov2.cores', { n: format_number(device.cores) }) : undefined,
  };
}

/** The share of memory in use, when a live sample with a total exists. */
export const memory_share = (live: LiveStats | null): number | undefined =>
  live && live.mem_total_gb !== 0 ? (live.mem_used_gb / live.mem_total_gb) * 100 : undefined;

export function memory_tile(device: DeviceInfo | null, live: LiveStats | null): TileFacts {
  const share = memory_share(live);
  const tone = by_thresholds(share, MEMORY_IN_USE);
  return {
    big: device ? `${format_number(device.ram_gb)} GB` : LOADING,
    right: share === undefined ? undefined : percent(share),
    tone,
    status: tone && translate(`ov3.ram.${tone}`),
    sub: live
      ? translate('ov2.memUsed', { u: format_number(live.mem_used_gb, 1), p: format_number(share ?? 0) })
      : undefined,
  };
}

const GRADE_TONES = { good: 'ok', worn: 'warn', replace: 'err' } as const;

/** Until the device is read the tile says nothing about the battery, not even that there is none. */
export function battery_tile(device: DeviceInfo | null, deep: DeepInfo | null): TileFacts {
  if (!device) return { big: LOADING };
  const { battery } = device;
  // No battery is neither good nor bad news about one: said once, in the neutral tone.
  if (!battery) return { big: NONE, tone: 'na', status: translate('ov3.bat.none') };
  const sub = [
    translate('bat.realHealth'),
    battery.cycles === null ? '' : `${format_number(battery.cycles)} ${translate('bat.cycles')}`,
    deep?.power?.charging ? translate('pw.charging') : '',
  ];
  return {
    big: percent(battery.health_pct),
    tone: GRADE_TONES[battery.grade],
    status: translate(`ov3.bat.${battery.grade}`),
    sub: sub.filter(Boolean).join(' · '),
    meter: battery.health_pct,
  };
}

/** The system disk: the first listed one. */
export const system_disk = (device: DeviceInfo | null): DiskEntry | undefined => device?.disks?.[0];

/** The disk's kind as it is shown ("SSD", "HDD"), where it is known. */
export const known_kind = (disk: DiskEntry): string | undefined =>
  disk.kind === 'unknown' ? undefined : disk.kind.toUpperCase();

/** The free share of the disk, when its free space is known and its size is not 0. */
export function free_share(disk: DiskEntry | undefined): number | undefined {
  if (!disk || disk.avail_gb === null || disk.total_gb === 0) return undefined;
  return (disk.avail_gb / disk.total_gb) * 100;
}

const GB = 1e9;

/** The disk's health, "unknown" once the sheet failed to load; nothing while it is loading. */
const disk_health = (details: HardwareDetails | null, details_failed: boolean) =>
  details?.disk_health ?? (details_failed ? FALLBACK_DETAILS.disk_health : undefined);

/** A low free share warns whatever the health; a health never read is not called healthy. */
function storage_verdict(health: string, free: number | undefined): { tone: TileTone; status: string } {
  if (health === 'fail') return { tone: 'err', status: 'ov3.disk.err' };
  if (health === 'warn' || (free !== undefined && free < LOW_FREE_SHARE)) return { tone: 'warn', status: 'ov3.disk.warn' };
  if (health === 'unknown') return { tone: 'na', status: free === undefined ? 'ov3.disk.na' : 'ov3.disk.naFree' };
  return { tone: 'ok', status: 'ov3.disk.ok' };
}

export function storage_tile(
  device: DeviceInfo | null,
  details: HardwareDetails | null,
  details_failed: boolean,
): TileFacts {
  const disk = system_disk(device);
  const free = free_share(disk);
  const health = disk_health(details, details_failed);
  const verdict = health === undefined ? undefined : storage_verdict(health, free);
  const sub = disk && [
    [known_kind(disk), format_bytes(disk.total_gb * GB)].filter(Boolean).join(' '),
    health && health !== 'unknown' ? ` · SMART ${translate(`disk.${health}`)}` : '',
  ];
  // The meter fills with the used share: what the system holds back is neither used nor free.
  const space = disk && disk.avail_gb !== null ? disk_space(disk.total_gb, disk.avail_gb, disk.fs_free_gb) : undefined;
  return {
    big:
      disk && disk.avail_gb !== null
        ? translate('ov3.diskFree', { n: format_bytes(disk.avail_gb * GB) })
        : LOADING,
    tone: verdict?.tone,
    status: verdict && translate(verdict.status),
    sub: sub?.join(''),
    meter: space && used_percent(space),
  };
}

/** The lines of one section of the hardware sheet, as shown. */
const section_lines = (details: HardwareDetails, id: string): string[] =>
  details.sections.filter((s) => s.id === id).flatMap((s) => s.rows.map(detail_row_text));

export interface GraphicsFacts {
  big: string;
  sub: string;
  displays: string[];
}

export function graphics_tile(details: HardwareDetails | null): GraphicsFacts {
  if (!details) return { big: LOADING, sub: '', displays: [] };
  const [first, ...others] = section_lines(details, 'gpu');
  return { big: first ?? NONE, sub: others.join(' · '), displays: section_lines(details, 'display') };
}

/**
 * The fan tile: nothing at all while the fan controller cannot be read (null), "…" before the
 * first answer (undefined).
 */
export function fans_tile(readings: FanReadings | null | undefined): TileFacts | null {
  if (readings === null) return null;
  if (readings === undefined) return { big: LOADING };
  const fans = readings.fans;
  if (fans.length === 0) return { big: translate('fan.noneBig'), tone: 'ok', status: translate('fan.none') };
  const rpm = (n: number | null) => n ?? 0;
  const fastest = Math.max(...fans.map((f) => rpm(f.rpm)));
  const top = Math.max(...fans.map((f) => rpm(f.max)));
  const tone: TileTone = top > 0 && fastest >= BUSY_FAN_SHARE * top ? 'warn' : 'ok';
  const status = fastest < STILL_RPM ? 'fan.idle' : tone === 'warn' ? 'fan.busy' : 'fan.ok';
  let sub: string | undefined;
  if (fans.length >= 2) {
    sub = fans.map((f, i) => translate('fan.each', { i: i + 1, n: format_number(rpm(f.rpm)) })).join(' · ');
  } else if (top > 0) {
    sub = translate('fan.range', { a: format_number(rpm(fans[0]!.min)), b: format_number(top) });
  }
  return {
    big: translate('fan.rpm', { n: format_number(fastest) }),
    tone,
    status: translate(status),
    sub,
    meter: top > 0 ? (fastest / top) * 100 : undefined,
  };
}

export interface TopAppRow {
  name: string;
  cpu_bar: number;
  cpu_text: string;
  mem_bar: number;
  mem_text: string;
}

export interface TopAppsFacts {
  rows: TopAppRow[];
  /** Present once a live sample exists. */
  count?: string;
  tone?: TileTone;
  status?: string;
}

const memory_text = (mb: number) =>
  mb >= MB_PER_GB ? `${format_number(mb / MB_PER_GB, 1)} GB` : `${format_number(mb)} MB`;

/** Only the busiest process, the first that the live sample lists, can be a hog. */
export function top_apps(live: LiveStats | null): TopAppsFacts {
  const top = live?.top ?? [];
  const cpu_scale = Math.max(LEAST_CPU_SCALE, ...top.map((p) => p.cpu_pct));
  const mem_scale = Math.max(LEAST_MEMORY_SCALE_MB, ...top.map((p) => p.mem_mb));
  const rows = top.map((p) => ({
    name: p.name,
    cpu_bar: (p.cpu_pct / cpu_scale) * 100,
    cpu_text: `${format_number(p.cpu_pct, 1)}%`,
    mem_bar: (p.mem_mb / mem_scale) * 100,
    mem_text: memory_text(p.mem_mb),
  }));
  if (!live) return { rows };
  const first = top[0];
  const hog = first && first.cpu_pct >= HOG_CPU.warn ? first : undefined;
  return {
    rows,
    count: translate('ov3.appsCount', { n: format_number(live.processes) }),
    tone: hog ? (hog.cpu_pct >= HOG_CPU.err ? 'err' : 'warn') : 'ok',
    status: hog ? translate('ov3.appsHog', { a: hog.name }) : translate('ov3.appsOk'),
  };
}

export interface Headline {
  tone: TileTone;
  text: string;
  /** The three largest deductions, or the muted all-good line when there are none. */
  lines: string[];
  muted: boolean;
}

const VERDICT_TEXTS = { ok: 'ov.hlGood', warn: 'ov.hlCare', err: 'ov.hlReview' } as const;

/** A blocked management enrolment is always worth a closer look, whatever the score. */
export function verdict_tone(score: number, checks: readonly SecurityCheck[]): keyof typeof VERDICT_TEXTS {
  if (score < REVIEW_BELOW || checks.some((c) => c.id === 'mdm' && c.status === 'warn')) return 'err';
  return score < CARE_BELOW ? 'warn' : 'ok';
}

type HeadlineView = Pick<ViewContext, 'device' | 'details' | 'checks' | 'win' | 'failed'>;

/**
 * The unread readings the overview's score rests on, with the keys of their names, in its order.
 * It reads no crash log and no Activation Lock; the battery and the drivers never count, as a
 * missing battery may be none.
 */
const OVERVIEW_READINGS: readonly (readonly [Reading, TextKey])[] = [
  ['sip', 'check.sip'],
  ['mdm', 'check.mdm'],
  ['disk', 'flow.auto.disk'],
];

/**
 * The current readings scored as a check for the owner would score them, without storing. A
 * sheet that failed to load scores as the empty sheet, whose disk health is unknown. With
 * nothing deducted, what could not be read keeps the verdict from being good news.
 */
export function headline({ device, details, checks, win, failed }: HeadlineView): Headline {
  const sheet = details ?? (failed.has('details') ? FALLBACK_DETAILS : null);
  if (!device || !sheet || !checks) {
    return { tone: 'ok', text: translate('app.loading'), lines: [translate('ov3.allGood')], muted: true };
  }
  const { score, deductions } = score_report({ purpose: 'deep', device, details: sheet, checks, manual: {}, win });
  if (deductions.length > 0) {
    const tone = verdict_tone(score, checks);
    const lines = deductions.slice(0, 3).map((d) => `• ${deduction_line(d)}`);
    return { tone, text: translate(VERDICT_TEXTS[tone]), lines, muted: false };
  }
  const unread_now = new Set(unread_readings({ details: sheet, checks }));
  const unread = OVERVIEW_READINGS.filter(([reading]) => unread_now.has(reading)).map(([, key]) => key);
  if (unread.length === 0) {
    return { tone: 'ok', text: translate('ov.hlGood'), lines: [translate('ov3.allGood')], muted: true };
  }
  const list = unread.map((key) => translate(key)).join(', ');
  return { tone: 'na', text: translate('ov.hlUnread'), lines: [translate('ov3.unread', { list })], muted: true };
}

/** The model name of the deep details, else the device's, and the system version. */
export function overview_eyebrow(device: DeviceInfo | null, deep: DeepInfo | null): string {
  const model = device ? shown_model(device, deep) : deep?.model_name;
  return [model, device?.os_version].filter(Boolean).join(' · ');
}

export function last_report_text(report: Pick<Report, 'grade' | 'score' | 'createdAt'>): string {
  return translate_count('ov3.lastReport', report.score, {
    g: report.grade,
    s: format_number(report.score),
    ago: relative_age(iso_seconds(report.createdAt)),
  });
}
