// The figures of the storage and large-files pages, computed from one storage scan.

import { has_own } from '../frame/has_own';
import type { LargeFile, StorageScan } from '../frame/records';
import { disk_space, type DiskSpace } from '../shared/disk_space';

/** The colour of each category; a category of no known id is drawn like "other". */
export const storage_category_colors: Readonly<Record<string, string>> = {
  apps: 'var(--blue-600)',
  documents: 'var(--violet-600)',
  downloads: 'var(--cyan-600)',
  desktop: 'var(--pink-600)',
  caches: 'var(--amber-600)',
  temp: 'var(--amber-600)',
  trash: 'var(--slate-500)',
  other: 'var(--slate-400)',
};

export const category_color = (id: string): string =>
  has_own(storage_category_colors, id) ? storage_category_colors[id]! : storage_category_colors.other!;

/** A size read from a record; anything but a finite number counts as nothing. */
const size = (n: unknown): number => (typeof n === 'number' && Number.isFinite(n) && n > 0 ? n : 0);

export interface StorageRow {
  id: string;
  bytes: number;
  /** The category's count stopped early: its size is a lower bound. */
  partial: boolean;
}

/** The disk's used, free and held-back space as the scan read it. */
export const scan_space = (scan: StorageScan): DiskSpace =>
  disk_space(size(scan.total_bytes), size(scan.free_bytes), scan.fs_free_bytes);

/** The space that the system holds back is drawn hatched: neither used nor the user's to write. */
export const HELD_BACK_FILL = 'repeating-linear-gradient(135deg, var(--line-2) 0 3px, var(--line) 3px 6px)';

/**
 * The categories that hold anything, in the scan's order, then "other": the used space that no
 * category explains, never below zero and listed even at zero. What the system holds back is not
 * used, so "other" never takes it in.
 */
export function storage_rows(scan: StorageScan): StorageRow[] {
  const categories = Array.isArray(scan.categories) ? scan.categories : [];
  let counted = 0;
  const rows: StorageRow[] = [];
  for (const category of categories) {
    const bytes = size(category?.bytes);
    counted += bytes;
    if (bytes > 0 && typeof category.id === 'string') {
      rows.push({ id: category.id, bytes, partial: category.partial === true });
    }
  }
  rows.push({ id: 'other', bytes: Math.max(0, scan_space(scan).used - counted), partial: false });
  return rows;
}

/** A segment's share of the bar in percent; a disk of no known size draws none. */
export function segment_percent(bytes: number, total: number): number {
  return total > 0 ? (bytes / total) * 100 : 0;
}

/** The "trash" category could not be read fully (the system keeps it from other programs). */
export const trash_unreadable = (scan: StorageScan | null): boolean =>
  Array.isArray(scan?.categories) && scan.categories.some((c) => c?.id === 'trash' && c.partial === true);

/** The size filters of the large-files page, in decimal megabytes. */
export const LARGE_THRESHOLDS_MB: readonly number[] = [300, 1000, 5000];
export const DEFAULT_THRESHOLD_MB = 300;

export const threshold_label = (mb: number): string => (mb >= 1000 ? `${mb / 1000} GB` : `${mb} MB`);

export const large_files = (scan: StorageScan | null): LargeFile[] =>
  Array.isArray(scan?.large_files) ? scan.large_files.filter((f) => typeof f === 'object' && f !== null) : [];

/** The large files of at least `mb` decimal megabytes, in the scan's order (largest first). */
export function files_over(scan: StorageScan | null, mb: number): LargeFile[] {
  return large_files(scan).filter((f) => size(f.bytes) >= mb * 1_000_000);
}

export const total_size = (files: readonly { bytes: unknown }[]): number =>
  files.reduce((sum, f) => sum + size(f.bytes), 0);

/** The folder of a path: everything before its last "/" or "\". */
export function folder_of(path: unknown): string {
  if (typeof path !== 'string') return '';
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return cut < 0 ? '' : path.slice(0, cut);
}
