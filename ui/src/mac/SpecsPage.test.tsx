import { describe, expect, it } from 'vitest';
import type { DeepInfo, HardwareDetails } from '../frame/records';
import type { ViewContext } from '../shared/view_context';
import { page_tests } from '../testing/page_tests';
import { button, click, settle } from '../testing/render';
import { deep, device, hardware_details, linux_host } from '../testing/mac_fixtures';
import { SpecsPage } from './SpecsPage';
import without_tools_sheet from '../../../tests/fixtures/answers/mac_without_tools/hardware_details.json';
import without_tools_chip from '../../../tests/fixtures/answers/mac_without_tools/cpuz_info.json';
import without_tools_deep from '../../../tests/fixtures/answers/mac_without_tools/deep_info.json';

const ui = page_tests();

const details = (sections: HardwareDetails['sections']): HardwareDetails => hardware_details({ sections });

const SHEET = details([
  {
    id: 'system',
    rows: [
      { key: 'd.model', value: 'MacBook Air' },
      { key: 'd.os', value: 'macOS 14.5' },
      { key: 'd.firmware', value: '10151.121.1' },
    ],
  },
  { id: 'cpu', rows: [{ key: 'd.chip', value: 'Apple M2' }] },
  { id: 'network', rows: [{ key: 'd.wifi', value: 'yes' }] },
]);

const CHIP = { arch: 'arm64', vendor: 'Apple', cores: 8, threads: 8, max_mhz: 3504, ram_soldered: true, board_maker: 'Apple Inc.' };

async function show(view: Partial<ViewContext>): Promise<HTMLElement> {
  const { host } = ui.show(<SpecsPage device={null} deep={null} details={null} mac {...view} />);
  await settle();
  return host;
}

/** Each card's title and its rows as label and value. */
const cards = (host: HTMLElement) =>
  [...host.querySelectorAll('.card.panel')].map((card) => [
    card.querySelector('.row .grow')!.textContent,
    ...[...card.querySelectorAll('.stack > .row')].map((row) =>
      [...row.children].map((cell) => cell.textContent).filter(Boolean).join(': '),
    ),
  ]);

describe('specs page', () => {
  it('says it is reading while the sheet is not in', async () => {
    const host = await show({});
    expect(host.querySelector('h1')!.textContent).toBe('Detailed specs');
    expect(host.querySelector('.card.soft')!.textContent).toBe('Reading detailed specs (a few seconds)…');
    expect(cards(host)).toEqual([]);
  });

  it('lays out the sheet with the processor sheet, the software, the connectivity and advice', async () => {
    ui.bridge.answer('cpuz_info', CHIP);
    const host = await show({ device: device(), deep: deep({ uptime_secs: 90_061 }), details: SHEET });
    expect(ui.bridge.count('cpuz_info')).toBe(1);
    expect(host.querySelector('.eyebrow')!.textContent).toBe('Read directly from this device. Serial number partly hidden.');
    expect(cards(host)).toEqual([
      ['Software', 'Operating system: macOS 14.5 Sonoma', 'Firmware: 10151.121.1', 'Uptime: 1 d 1 h'],
      ['System', 'Model: MacBook Air', 'Motherboard: Apple Inc.'],
      ['Processor', 'Chip: Apple M2', 'Architecture: ARM64 (Apple Silicon)', 'Max clock: 3.5 GHz'],
      ['Connectivity', 'Wi-Fi: Wi-Fi 6 · Good signal', 'Signal strength: -58 dBm', 'Link speed: 864 Mbps · 5GHz', 'Channel: 149 (5GHz, 80MHz)', 'Supports: 802.11a/b/g/n/ac/ax', 'Bluetooth: 0 connected', 'Bluetooth chip: BCM_4388'],
      ['Advice & tools (not scored)'],
    ]);
    expect(host.querySelector('.card.panel:last-child .stack')!.textContent).toBe(
      '• 16 GB RAM and SSD are soldered, not upgradeable. Need space: use an external drive.',
    );
  });

  // The sheet of a host without the Mac's tools, as the native tests pin it: the host's own reader
  // fills the processor, memory and each disk, in the sheet's own rows, and a disk of no known
  // kind is given none, and no advice about one.
  it("shows what the host's own reader fills in where the Mac's tools are absent", async () => {
    ui.bridge.answer('cpuz_info', without_tools_chip);
    const sheet = without_tools_sheet as HardwareDetails;
    const host = await show({ device: linux_host(), deep: without_tools_deep as DeepInfo, details: sheet });
    // With no serial, there is none to hide.
    expect(host.querySelector('.eyebrow')!.textContent).toBe('Read directly from this device.');
    expect(cards(host)).toEqual([
      ['Software', 'Operating system: Debian GNU/Linux 12 bookworm', 'Uptime: 1 d 3 h'],
      ['Processor', 'Chip: Apple M2 Pro', 'Cores: 10'],
      ['Memory', 'Memory (RAM): 16 GB'],
      ['Storage', 'Capacity: Macintosh HD · 494.4 GB', 'Drive type: SSD', 'Capacity: Work · 1,000.2 GB'],
    ]);
  });

  it('shows the sheet alone when the processor sheet fails, and the network section before the deep details', async () => {
    ui.bridge.fail('cpuz_info');
    const only_software = details([{ id: 'system', rows: [{ key: 'd.os', value: 'macOS 14.5' }] }, ...SHEET.sections.slice(1)]);
    const host = await show({ device: device(), details: only_software });
    expect(cards(host)).toEqual([
      ['Software', 'Operating system: macOS 14.5 Sonoma'],
      ['Processor', 'Chip: Apple M2'],
      ['Network', 'Wi-Fi: Yes'],
      ['Advice & tools (not scored)'],
    ]);
  });

  it.each([
    ['fail', 'Failing', 'Failing', 'st err'],
    ['warn', 'Warning', 'Warning', null],
    ['ok', 'Verified', 'Good (Verified)', null],
  ] as const)('marks the SMART row of a %s disk only when it is failing', async (health, value, shown_value, tone) => {
    const sheet = { ...details([{ id: 'storage', rows: [{ key: 'd.smart', value }] }]), disk_health: health };
    const host = await show({ details: sheet });
    expect(cards(host)).toEqual([['Storage', `SMART status: ${shown_value}`]]);
    expect(host.querySelector('.card.panel .st')?.className ?? null).toBe(tone);
  });

  it('asks for updates on request, and brings the button back when that fails', async () => {
    ui.bridge.hold('software_updates');
    const host = await show({ device: device(), details: SHEET });
    click(button(host, 'Check for updates'));
    expect(host.textContent).toContain('Checking for OS and software updates…');
    expect(() => button(host, 'Check for updates')).toThrow();
    ui.bridge.settle('software_updates', 'software_updates failed', true);
    await settle();
    expect(host.textContent).not.toContain('Checking for OS and software updates…');

    click(button(host, 'Check for updates'));
    ui.bridge.settle('software_updates', { os_updates: ['macOS 14.6'], sources: ['softwareupdate'] });
    await settle();
    expect(host.querySelector('.list')!.textContent).toContain('1 update pending');
    expect(host.textContent).not.toContain('Checking for OS and software updates…');
    expect(() => button(host, 'Check for updates')).toThrow();
  });
});
