import { describe, expect, it } from 'vitest';
import { GiB, usb_volume, verify_status } from './fixtures';
import { is_fake_drive, usb_speed_tier, verify_minutes, verify_progress_pct } from './usb_drives';

const volume = (free_bytes: number) => usb_volume({ free_bytes });
const status = verify_status;

describe('usb_speed_tier', () => {
  it.each([
    [0, 'usb.t.usb2'],
    [39.9, 'usb.t.usb2'],
    [40, 'usb.t.usb3'],
    [199, 'usb.t.usb3'],
    [200, 'usb.t.ssdSata'],
    [599, 'usb.t.ssdSata'],
    [600, 'usb.t.nvme'],
  ])('reads %d MB/s as %s', (mbs, key) => {
    expect(usb_speed_tier(mbs)).toBe(key);
  });
});

describe('verify_minutes', () => {
  it.each([
    { what: 'unmeasured, 10 GB free', free: 10e9, speed: undefined, minutes: 7 },
    { what: 'little free space', free: 5e6, speed: undefined, minutes: 1 },
    { what: 'measured rates', free: 60e9, speed: { write_mbs: 100, read_mbs: 300, error: null }, minutes: 13 },
    { what: 'a failed measurement', free: 10e9, speed: { write_mbs: null, read_mbs: null, error: 'io' as const }, minutes: 7 },
    { what: 'zero rates count as unmeasured', free: 10e9, speed: { write_mbs: 0, read_mbs: 0, error: null }, minutes: 7 },
  ])('$what: $minutes min', ({ free, speed, minutes }) => {
    expect(verify_minutes(volume(free), speed)).toBe(minutes);
  });
});

describe('verify_progress_pct', () => {
  it.each([
    { what: 'nothing to write', s: status({ target_bytes: 0, phase: 'write', running: true }), pct: 0 },
    { what: 'a quarter written', s: status({ phase: 'write', written_bytes: GiB, verified_bytes: 0 }), pct: 12.5 },
    { what: '1 GiB of 2 GiB read back', s: status({ phase: 'read', written_bytes: 2 * GiB, verified_bytes: GiB }), pct: 75 },
    { what: 'bad bytes count as read', s: status({ phase: 'read', written_bytes: 2 * GiB, verified_bytes: GiB / 2, bad_bytes: GiB / 2 }), pct: 75 },
    { what: 'done', s: status(), pct: 100 },
    { what: 'nothing written yet', s: status({ phase: 'read', written_bytes: 0, verified_bytes: 0 }), pct: 50 },
  ])('$what: $pct %', ({ s, pct }) => {
    expect(verify_progress_pct(s)).toBe(pct);
  });
});

describe('is_fake_drive', () => {
  it.each([
    { what: 'every block back as written', s: status(), fake: false },
    { what: 'bad blocks', s: status({ bad_bytes: 1 << 20, verified_bytes: 4 * GiB - (1 << 20) }), fake: true },
    { what: 'a block that could not be written', s: status({ error: 'write_error_at:314572800' }), fake: true },
    { what: 'no room to test', s: status({ phase: 'error', error: 'no_space' }), fake: false },
  ])('$what: $fake', ({ s, fake }) => {
    expect(is_fake_drive(s)).toBe(fake);
  });
});
