import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import type { PowerInfo } from '../frame/records';
import { deep, wifi } from '../testing/mac_fixtures';
import { connectivity_lines } from './connectivity_lines';

beforeEach(() => set_language('en'));
afterEach(() => set_language('vi'));

const lines = (record: ReturnType<typeof deep>) => connectivity_lines(record).map((l) => `${l.label}: ${l.value}`);

const power = (over: Partial<PowerInfo>): PowerInfo => ({
  charger_connected: true,
  charging: true,
  charger_watts: 67,
  charge_pct: 80,
  full_mah: 4382,
  design_mah: 4563,
  voltage_v: 12.6,
  ...over,
});

describe('connectivity_lines', () => {
  it.each([
    [
      'a Mac with everything',
      deep({
        bluetooth: { on: true, chipset: null, connected: ['AirPods'], paired: 3 },
        ports: [
          { name: 'Thunderbolt / USB4', speed: '40 Gb/s', devices: ['Dock', 'Display'] },
          { name: 'Thunderbolt / USB4', speed: '40 Gb/s', devices: [] },
          // Devices on a USB bus are not among those of the fast ports.
          { name: 'USB', speed: null, devices: ['Keyboard'] },
        ],
        power: power({}),
        mem_used_gb: 9.44,
        mem_total_gb: 16,
        swap_used_gb: 1.26,
      }),
      [
        'Wi-Fi: Wi-Fi 6 · Good signal · -58 dBm · link 864 Mbps · 5GHz',
        'Bluetooth: 1 connected: AirPods',
        'Thunderbolt / USB ports: 2 × 40 Gb/s · connected: Dock, Display',
        'Charger: 67W · Charging',
        'Battery capacity: 4,382 / 4,563 mAh',
        'Memory: 9.4 GB in use / 16 GB · swap 1.3 GB',
      ],
    ],
    [
      'a Mac with Wi-Fi off, only USB buses and a charger of unknown power',
      deep({
        wifi: wifi({ connected: false }),
        bluetooth: { on: false, chipset: null, connected: [], paired: 0 },
        ports: [
          { name: 'USB', speed: null, devices: ['Hub'] },
          { name: 'USB', speed: null, devices: ['Disk'] },
        ],
        power: power({ charger_watts: null, charging: false, full_mah: null }),
      }),
      [
        'Wi-Fi: Off',
        'Bluetooth: Off',
        'Thunderbolt / USB ports: USB, USB',
        'Charger: Plugged in',
        'Memory: 9.4 GB in use / 16 GB',
      ],
    ],
    [
      'a percentage signal and a standard without a generation',
      deep({
        wifi: wifi({ generation: null, standard: '802.11g', signal_dbm: null, signal_pct: 45, rate_mbps: null, band: null }),
        bluetooth: null,
      }),
      ['Wi-Fi: Wi-Fi 802.11g · Fair signal · 45%', 'Memory: 9.4 GB in use / 16 GB'],
    ],
    [
      'a link that reports nothing, and null memory figures',
      deep({
        wifi: wifi({ generation: null, standard: null, signal_dbm: null, rate_mbps: null, band: null }),
        bluetooth: null,
        power: power({ charger_connected: false }),
        mem_used_gb: null,
        mem_total_gb: null,
        swap_used_gb: null,
      }),
      ['Wi-Fi: ', 'Battery capacity: 4,382 / 4,563 mAh', 'Memory: 0 GB in use / 0 GB'],
    ],
  ])('for %s', (_, record, want) => {
    expect(lines(record)).toEqual(want);
  });
});
