import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import type { HardwareDetails } from '../frame/records';
import { mount, type Mounted } from '../testing/render';
import { DiskCard } from './DiskCard';
import { device, disk, hardware_details, storage_section } from '../testing/mac_fixtures';

let shown: Mounted | undefined;

const details = (disk_health: HardwareDetails['disk_health']): HardwareDetails =>
  hardware_details({ sections: [storage_section], disk_health });

function show(...args: Parameters<typeof DiskCard>) {
  shown = mount(<DiskCard {...args[0]} />);
  return shown.host;
}

const bar_colour = (host: HTMLElement) =>
  host.querySelector<HTMLElement>('[style*="border-radius: 10px"] > div')?.style.background ?? null;

beforeEach(() => set_language('en'));
afterEach(() => shown?.unmount());

describe('DiskCard', () => {
  it('shows the size, kind, use, health and the bus row of the sheet', () => {
    const host = show({ device: device({ disks: [disk({ total_gb: 494.4, avail_gb: 47 })] }), details: details('ok') });
    expect(host.querySelector('.st.ok')!.textContent).toBe('SMART · Good');
    expect(host.querySelector('b')!.textContent).toBe('494 GB');
    expect(host.querySelector('.chip')!.textContent).toBe('SSD');
    expect(host.querySelector('.cap')!.textContent).toBe('447 GB used · 47 GB free');
    expect([...host.querySelectorAll('.stack > .row.gap12')].map((r) => r.textContent)).toEqual(['ConnectionApple Fabric']);
  });

  it.each([
    ['90.5 % used', 47.5, 'var(--warn)'],
    ['90 % used', 50, 'var(--accent)'],
  ])('draws a disk %s in its colour', (_, avail_gb, colour) => {
    expect(bar_colour(show({ device: device({ disks: [disk({ avail_gb })] }), details: details('ok') }))).toBe(colour);
  });

  it.each([
    ['ok', 'st ok', 'SMART · Good'],
    ['warn', 'st warn', 'SMART · Warning'],
    ['fail', 'st err', 'SMART · Failing'],
    ['unknown', null, null],
  ] as const)('marks the health %s in its tone', (health, tone, mark) => {
    const status = show({ device: device(), details: details(health) }).querySelector('.st');
    expect([status?.className ?? null, status?.textContent ?? null]).toEqual([tone, mark]);
  });

  // Used space is what the file system calls used: what it holds back for its owner is neither
  // used nor the user's to write, and is said apart once it comes to a whole GB.
  it.each([
    ['a Mac, which holds nothing back apart', disk({ total_gb: 500, avail_gb: 200 }), '300 GB used · 200 GB free'],
    [
      "a Linux file system with its owner's reserve",
      disk({ total_gb: 270.6, avail_gb: 79.9, fs_free_gb: 247.7 }),
      '23 GB used · 80 GB free · 168 GB held back by the system',
    ],
    ['a reserve under half a GB', disk({ total_gb: 500, avail_gb: 250, fs_free_gb: 250.3 }), '250 GB used · 250 GB free'],
  ])('counts the use of %s', (_, shown_disk, usage) => {
    const host = show({ device: device({ disks: [shown_disk] }), details: details('ok') });
    expect(host.querySelector('.cap')!.textContent).toBe(usage);
  });

  it('names no kind that the system does not know', () => {
    const host = show({ device: device({ disks: [disk({ kind: 'unknown' })] }), details: null });
    expect([host.querySelector('b')!.textContent, host.querySelector('.chip')]).toEqual(['500 GB', null]);
  });

  it('draws no use without the free space, and nothing without a disk', () => {
    const host = show({ device: device({ disks: [disk({ avail_gb: null })] }), details: null });
    expect([host.querySelector('.chip')!.textContent, bar_colour(host), host.querySelector('.cap')]).toEqual(['SSD', null, null]);
    shown!.unmount();
    expect(show({ device: device({ disks: [] }), details: null }).textContent).toBe('');
    shown!.unmount();
    expect(show({ device: null, details: null }).textContent).toBe('');
  });
});
