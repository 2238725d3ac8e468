import { describe, expect, it } from 'vitest';
import { disk_space, used_percent } from './disk_space';

describe('disk_space', () => {
  it.each([
    ['a Mac: used is what is not available', [500, 200, null], { used: 300, free: 200, held: 0 }, 60],
    ['reports made before the free figure', [500, 200, undefined], { used: 300, free: 200, held: 0 }, 60],
    // df on this machine: 270.6 GB, 22.9 used, 79.9 available; 167.8 held back for the owner.
    ['ext4 with a reserve', [270.6, 79.9, 247.7], { used: 22.9, free: 79.9, held: 167.8 }, 8.46],
    ['nothing held back', [100, 40, 40], { used: 60, free: 40, held: 0 }, 60],
    ['a free figure below the available one holds none back', [100, 40, 30], { used: 60, free: 40, held: 0 }, 60],
    ['figures beyond the total are cut to it', [100, 140, 160], { used: 0, free: 100, held: 0 }, 0],
    ['no readable figures', [Number.NaN, -1, Number.POSITIVE_INFINITY], { used: 0, free: 0, held: 0 }, undefined],
  ] as const)('%s', (_, [total, available, fs_free], space, share) => {
    const got = disk_space(total, available, fs_free);
    expect(got.used).toBeCloseTo(space.used, 6);
    expect(got.free).toBeCloseTo(space.free, 6);
    expect(got.held).toBeCloseTo(space.held, 6);
    const percent = used_percent(got);
    if (share === undefined) expect(percent).toBeUndefined();
    else expect(percent).toBeCloseTo(share, 2);
  });
});
