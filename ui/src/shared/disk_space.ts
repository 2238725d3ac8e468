// How a disk's space divides: what is used, what the user may still write, and what the file
// system holds back for its owner, which is neither (ext4 keeps 5 % so by default).

export interface DiskSpace {
  used: number;
  /** What the user may still write. */
  free: number;
  /** Free, but held back by the system: not the user's to write, and not used either. */
  held: number;
}

const size = (n: number | null | undefined): number | undefined =>
  typeof n === 'number' && Number.isFinite(n) && n >= 0 ? n : undefined;

/**
 * The figures of a disk of `total`, with `available` to the user and, where the file system says
 * it, `fs_free` in all (the same unit for the three). Used space is the total less all the free
 * space; where that is not said, less the available space, as a Mac counts it.
 */
export function disk_space(total: number, available: number, fs_free?: number | null): DiskSpace {
  const whole = size(total) ?? 0;
  const free = Math.min(size(available) ?? 0, whole);
  const all_free = Math.min(Math.max(size(fs_free) ?? free, free), whole);
  return { used: whole - all_free, free, held: all_free - free };
}

/** The used share of a disk in percent: all but its free share; nothing for a disk of no size. */
export function used_percent(space: DiskSpace): number | undefined {
  const total = space.used + space.free + space.held;
  return total > 0 ? 100 - ((space.free + space.held) / total) * 100 : undefined;
}
