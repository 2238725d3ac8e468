// The figures of the USB drives page: the speed class of a read rate, the time a capacity test
// takes, its progress and its verdict.

import type { UsbSpeedResult, UsbVerifyStatus, UsbVolume } from '../frame/records';

/** The translation key of the kind of drive a read rate in MB/s belongs to. */
export function usb_speed_tier(read_mbs: number): string {
  if (read_mbs < 40) return 'usb.t.usb2';
  if (read_mbs < 200) return 'usb.t.usb3';
  if (read_mbs < 600) return 'usb.t.ssdSata';
  return 'usb.t.nvme';
}

/** Rates assumed for a volume whose speed was not measured, MB/s. */
const ASSUMED_WRITE_MBS = 30;
const ASSUMED_READ_MBS = 90;

/** Minutes to fill the free space and read it back, at least one. */
export function verify_minutes(volume: UsbVolume, speed: UsbSpeedResult | undefined): number {
  const w = speed?.write_mbs || ASSUMED_WRITE_MBS;
  const r = speed?.read_mbs || ASSUMED_READ_MBS;
  const mb = volume.free_bytes / 1_000_000;
  return Math.max(1, Math.round((mb / w + mb / r) / 60));
}

/** How far the test is, in percent: writing is the first half, reading back the second. */
export function verify_progress_pct(status: UsbVerifyStatus): number {
  if (status.target_bytes === 0) return 0;
  if (status.phase === 'write') return (status.written_bytes / status.target_bytes / 2) * 100;
  return (0.5 + (status.verified_bytes + status.bad_bytes) / Math.max(1, status.written_bytes) / 2) * 100;
}

/** A drive that gave back wrong data, or could not take a block, is not what it claims. */
export function is_fake_drive(status: UsbVerifyStatus): boolean {
  return status.bad_bytes > 0 || (status.error ?? '').startsWith('write_error');
}
