// Advice drawn from the inspection records, and two compact classes of Wi-Fi signal and drive
// speed. None of it is scored; the specs page and the result page of a check show it.

import type { BenchmarkResult, DeepInfo, DeviceInfo, HardwareDetails, PortInfo } from '../frame/records';

export interface Insight {
  /** A translation key of the "ins." family. */
  key: string;
  /** Placeholder values, inserted as plain number text. */
  vars?: Record<string, number>;
  tone: 'ok' | 'info' | 'warn';
}

export type SignalClass = 'great' | 'good' | 'fair' | 'weak';

export type SpeedTier = 'hdd' | 'sata' | 'nvme3' | 'nvme4';

const is_phone = (device: DeviceInfo) => device.platform === 'android' || device.platform === 'ios';

/**
 * The kind of a Mac's processor: the deep details know an Apple chip; else the processor's own
 * name tells. A `false` there is no reading (the tool may have said nothing), and a Mac whose
 * kind is not known gets no advice that depends on it.
 */
function mac_processor(device: DeviceInfo, deep: DeepInfo | null | undefined): 'apple' | 'intel' | undefined {
  if (deep?.apple_silicon) return 'apple';
  if (device.cpu.includes('Apple')) return 'apple';
  if (device.cpu.includes('Intel')) return 'intel';
  return undefined;
}

/** The benchmark's drive figures, when it measured both. */
export function disk_figures(bench: BenchmarkResult | null | undefined): { read: number; write: number } | null {
  if (!bench || bench.disk_read_mbs === null || bench.disk_write_mbs === null) return null;
  return { read: bench.disk_read_mbs, write: bench.disk_write_mbs };
}

/**
 * One line per rule that holds, in rule order. `details` is not consulted on a Mac: the memory
 * slot hints it would feed belong to other platforms. A drive that the benchmark measured faster
 * than a hard disk is none, whatever kind the system gave it.
 */
export function build_insights(
  device: DeviceInfo,
  _details: HardwareDetails | null | undefined,
  deep: DeepInfo | null | undefined,
  bench?: BenchmarkResult | null,
): Insight[] {
  const found: Insight[] = [];
  const chip = device.platform === 'macos' ? mac_processor(device, deep) : undefined;
  if (chip === 'apple') found.push({ key: 'ins.macSoldered', vars: { ram: device.ram_gb }, tone: 'info' });
  if (chip === 'intel') found.push({ key: 'ins.macIntel', tone: 'warn' });
  const disk = device.disks[0];
  const measured = disk_figures(bench);
  const faster_than_hdd = measured !== null && disk_speed_tier(measured.read) !== 'hdd';
  if (disk?.kind === 'hdd' && !faster_than_hdd) found.push({ key: 'ins.hdd', tone: 'warn' });
  if (disk && disk.avail_gb !== null && disk.total_gb > 0) {
    const pct = Math.round((disk.avail_gb / disk.total_gb) * 100);
    if (pct < 10) {
      found.push({ key: 'ins.diskFull', vars: { pct, gb: Math.round(disk.avail_gb) }, tone: 'warn' });
    }
  }
  const swap = deep?.swap_used_gb ?? 0;
  if (!is_phone(device) && deep && (deep.mem_total_gb ?? 0) > 0 && swap >= 2) {
    found.push({ key: 'ins.swap', vars: { gb: swap }, tone: 'info' });
  }
  if (device.battery?.grade === 'replace') found.push({ key: 'ins.battery', tone: 'warn' });
  const generation = deep?.wifi?.generation;
  if (generation !== null && generation !== undefined && generation <= 4) {
    found.push({ key: 'ins.wifiOld', tone: 'info' });
  }
  return found;
}

const present = (n: number | null | undefined): n is number => n !== null && n !== undefined;

/** The dBm reading wins; the percentage serves where there is none. */
export function wifi_signal_class(
  dbm: number | null | undefined,
  pct: number | null | undefined,
): SignalClass | undefined {
  if (present(dbm)) return dbm >= -55 ? 'great' : dbm >= -67 ? 'good' : dbm >= -75 ? 'fair' : 'weak';
  if (present(pct)) return pct >= 80 ? 'great' : pct >= 60 ? 'good' : pct >= 40 ? 'fair' : 'weak';
  return undefined;
}

/** The fill of a signal bar, 0 to 100: −90 dBm and below is empty, −40 dBm and above full. */
export function signal_bar_value(dbm: number | null | undefined, pct: number | null | undefined): number {
  if (present(dbm)) return Math.min(100, Math.max(0, (dbm + 90) * 2));
  return pct ?? 0;
}

/** The class of a drive by its read speed in MB/s. */
export function disk_speed_tier(read_mbs: number): SpeedTier {
  if (read_mbs < 250) return 'hdd';
  if (read_mbs < 700) return 'sata';
  if (read_mbs < 4000) return 'nvme3';
  return 'nvme4';
}

/** The ports that report a link speed: Thunderbolt ports; USB buses never do. */
export const fast_ports = (ports: readonly PortInfo[]): PortInfo[] => ports.filter((p) => !!p.speed);
