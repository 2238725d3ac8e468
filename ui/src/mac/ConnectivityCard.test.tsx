import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import type { DeepInfo } from '../frame/records';
import { mount, settle, type Mounted } from '../testing/render';
import { ConnectivityCard } from './ConnectivityCard';
import { deep, wifi } from '../testing/mac_fixtures';

let shown: Mounted | undefined;

beforeEach(() => set_language('en'));
afterEach(() => {
  shown?.unmount();
  shown = undefined;
  set_language('vi');
});

/** Each row of the card as "label: value". */
async function rows(record: DeepInfo | null): Promise<string[]> {
  shown = mount(<ConnectivityCard deep={record} />);
  await settle();
  return [...shown.host.querySelectorAll('.card .stack > .row')].map((row) => {
    const [label, ...rest] = [...row.children].map((c) => c.textContent ?? '');
    return `${label}: ${rest.filter(Boolean).join(' ')}`;
  });
}

const tb = (speed: string | null, devices: string[] = []) => ({ name: 'Thunderbolt / USB4', speed, devices });
const usb = (devices: string[]) => ({ name: 'USB', speed: null, devices });

describe('ConnectivityCard', () => {
  it.each([
    [
      'a connected Mac with Thunderbolt and a USB keyboard',
      deep({
        bluetooth: { on: true, chipset: 'BCM_4388', connected: ['AirPods Pro', 'MX Master 3'], paired: 5 },
        ports: [tb('40 Gb/s'), tb('40 Gb/s'), usb(['USB Receiver', 'Keyboard'])],
      }),
      [
        'Wi-Fi: Wi-Fi 6 · Good signal',
        'Signal strength: -58 dBm',
        'Link speed: 864 Mbps · 5GHz',
        'Channel: 149 (5GHz, 80MHz)',
        'Supports: 802.11a/b/g/n/ac/ax',
        'Bluetooth: 2 connected: AirPods Pro, MX Master 3',
        'Bluetooth chip: BCM_4388',
        'Thunderbolt / USB ports: 2 × 40 Gb/s',
        'Connected: USB Receiver, Keyboard',
      ],
    ],
    [
      'Wi-Fi off, Bluetooth off, only USB buses',
      deep({
        wifi: wifi({ connected: false }),
        bluetooth: { on: false, chipset: null, connected: [], paired: 0 },
        ports: [usb(['Hub']), usb(['Disk'])],
      }),
      [
        'Wi-Fi: Off',
        'Channel: 149 (5GHz, 80MHz)',
        'Supports: 802.11a/b/g/n/ac/ax',
        'Bluetooth: Off',
        'Connected: Hub, Disk',
        'Thunderbolt / USB ports: USB, USB',
      ],
    ],
    [
      'a link that tells nothing but a percentage',
      deep({
        wifi: wifi({
          generation: null,
          standard: null,
          band: null,
          channel: null,
          supported: null,
          signal_dbm: null,
          signal_pct: 35,
          rate_mbps: 1200,
        }),
        bluetooth: { on: true, chipset: null, connected: [], paired: 2 },
        // A port whose speed text is empty counts as no speed.
        ports: [tb('')],
      }),
      [
        'Wi-Fi: Weak signal',
        'Signal strength: 35%',
        'Link speed: 1,200 Mbps',
        'Bluetooth: 0 connected',
        'Thunderbolt / USB ports: Thunderbolt / USB4',
      ],
    ],
    [
      'a connected link of no kind and no signal',
      deep({
        wifi: wifi({ generation: null, standard: null, signal_dbm: null, rate_mbps: null, channel: null, supported: null }),
        bluetooth: null,
      }),
      ['Wi-Fi: '],
    ],
  ])('shows %s', async (_, record, want) => {
    expect(await rows(record)).toEqual(want);
  });

  it('draws a weak signal in the warning colour and a good one in the information colour', async () => {
    await rows(deep({ wifi: wifi({ signal_dbm: -80 }) }));
    const fill = () => shown!.host.querySelector<HTMLElement>('.card [style*="border-radius"] > div')!;
    expect(fill().style.background).toBe('var(--warn)');
    shown!.unmount();
    await rows(deep());
    expect(fill().style.background).toBe('var(--info)');
  });

  it.each([
    ['no record', null],
    ['no Wi-Fi, Bluetooth or ports', deep({ wifi: null, bluetooth: null, ports: [] })],
  ])('draws nothing for %s', async (_, record) => {
    await rows(record);
    expect(shown!.host.innerHTML).toBe('');
  });
});
