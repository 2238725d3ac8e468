import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DeviceIds } from '../records';
import { install_clipboard, remove_clipboard, type FakeClipboard } from '../../testing/fake_clipboard';
import { page_tests } from '../../testing/page_tests';
import { advance, click, settle } from '../../testing/render';
import { IdsCard } from './IdsCard';

const ui = page_tests();
let clipboard: FakeClipboard;

const ids = (own: Partial<DeviceIds> = {}): DeviceIds => ({
  bt_mac: 'a4:83:e7:01:02:04',
  imei: [],
  model_number: 'A2681',
  serial: 'C02XK1ZZJG5H',
  wifi_mac: 'a4:83:e7:01:02:03',
  ...own,
});

beforeEach(() => {
  clipboard = install_clipboard();
});

afterEach(() => {
  remove_clipboard();
});

describe('identifiers card', () => {
  const rows = (host: HTMLElement) =>
    [...host.querySelectorAll('.card.soft > .stack')].map((row) => ({
      text: row.querySelector('.row')?.textContent,
      barcode: row.querySelector('svg[role=img]')?.getAttribute('aria-label') ?? null,
    }));

  it.each([
    [
      'a computer',
      ids({ bt_mac: '' }),
      [
        { text: 'Model numberA2681Copy', barcode: null },
        { text: 'SerialC02XK1ZZJG5HCopy', barcode: 'C02XK1ZZJG5H' },
        { text: 'MAC Wi-Fia4:83:e7:01:02:03Copy', barcode: null },
      ],
    ],
    [
      'a phone with two IMEIs, one of them no barcode can hold',
      ids({ serial: '', model_number: '', wifi_mac: '', bt_mac: '', imei: ['356938035643809', '35693803564381–7'] }),
      [
        { text: 'IMEI 1356938035643809Copy', barcode: '356938035643809' },
        { text: 'IMEI 235693803564381–7Copy', barcode: null },
      ],
    ],
    [
      'one IMEI',
      ids({ serial: '', model_number: '', wifi_mac: '', bt_mac: '', imei: ['356938035643809'] }),
      [{ text: 'IMEI356938035643809Copy', barcode: '356938035643809' }],
    ],
  ])('for %s', (_, device_ids, expected) => {
    const shown = ui.show(<IdsCard ids={device_ids} />);
    expect(rows(shown.host)).toEqual(expected);
  });

  it('shows nothing without ids', () => {
    const shown = ui.show(<IdsCard ids={ids({ serial: '', model_number: '', wifi_mac: '', bt_mac: '' })} />);
    expect(shown.host.innerHTML).toBe('');
  });

  it('copies a value and says so for 1.5 s', async () => {
    vi.useFakeTimers();
    const shown = ui.show(<IdsCard ids={ids()} />);
    const copy = shown.host.querySelectorAll('button')[1]!;
    click(copy);
    await settle();
    expect([clipboard.written, copy.textContent]).toEqual([['C02XK1ZZJG5H'], 'Copied']);
    await advance(1499);
    expect(copy.textContent).toBe('Copied');
    await advance(1);
    expect(copy.textContent).toBe('Copy');
  });
});
