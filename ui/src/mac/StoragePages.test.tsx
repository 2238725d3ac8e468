import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { StackedPageContext } from '../frame/nav/StackedPageContext';
import type { DeviceInfo, HardwareDetails, StorageScan } from '../frame/records';
import { page_tests } from '../testing/page_tests';
import { button, click, settle } from '../testing/render';
import { device, disk, hardware_details, linux_host, storage_section } from '../testing/mac_fixtures';
import { LargeFilesPage } from './LargeFilesPage';
import { StoragePage } from './StoragePage';

const ui = page_tests();

const GB = 1e9;

const details = (over: Partial<HardwareDetails> = {}): HardwareDetails =>
  hardware_details({ sections: [storage_section], disk_health_detail: 'Verified', ...over });

const a_scan = (over: Partial<StorageScan> = {}): StorageScan => ({
  total_bytes: 500 * GB,
  free_bytes: 200 * GB,
  fs_free_bytes: null,
  categories: [
    { id: 'apps', bytes: 40 * GB, partial: false },
    { id: 'caches', bytes: 12.5 * GB, partial: true },
    { id: 'trash', bytes: 0, partial: true },
    { id: 'downloads', bytes: 25 * GB, partial: false },
    { id: 'desktop', bytes: 0, partial: false },
    { id: 'documents', bytes: 5 * GB, partial: false },
  ],
  large_files: [
    { path: '/Users/a/Downloads/ubuntu.iso', name: 'ubuntu.iso', bytes: 5.2 * GB, modified: 1717200000 },
    { path: '/Users/a/Desktop/clip.mov', name: 'clip.mov', bytes: 999_999_999, modified: null },
    { path: '/Users/a/Documents/old.zip', name: 'old.zip', bytes: 314_572_800, modified: 0 },
  ],
  ms: 4100,
  ...over,
});

interface Pages {
  scan?: StorageScan | null;
  record?: DeviceInfo | null;
  sheet?: HardwareDetails | null;
  mac?: boolean;
  /** The large-files page as a later tab of the group, or shown alone. */
  stacked?: boolean;
}

/** Both pages over one kept scan, as the root and the group page hold them. */
function Both({ scan: first = null, record = device(), sheet = details(), mac = true, stacked = true }: Pages) {
  const [scan, setScan] = useState<StorageScan | null>(first);
  return (
    <>
      <section id="storage">
        <StoragePage scan={scan} setScan={setScan} device={record} details={sheet} mac={mac} />
      </section>
      <section id="large">
        <StackedPageContext.Provider value={stacked}>
          <LargeFilesPage scan={scan} setScan={setScan} />
        </StackedPageContext.Provider>
      </section>
    </>
  );
}

function show(pages: Pages = {}): HTMLElement {
  return ui.show(<Both {...pages} />).host;
}

const part = (host: HTMLElement, id: string) => host.querySelector<HTMLElement>(`#${id}`)!;
const eyebrow = (element: HTMLElement) => element.querySelector('.pghead :is(.eyebrow, .cap)')?.textContent;
const breakdown = (host: HTMLElement) =>
  [...part(host, 'storage').querySelectorAll('.stack.gap12 > .stack > .row')].map((r) => r.textContent);
const buttons = (element: HTMLElement) => [...element.querySelectorAll('button')].map((b) => b.textContent);

describe('scan button', () => {
  it('runs one scan, shows it on both pages, and a failed rescan empties both again', async () => {
    ui.bridge.hold('storage_scan');
    const host = show();
    const storage = part(host, 'storage');
    expect([eyebrow(storage), eyebrow(part(host, 'large'))]).toEqual([undefined, 'Not scanned yet']);
    expect(storage.querySelector('.card strong')!.textContent).toBe('—');

    click(button(storage, 'Scan storage'));
    const running = button(storage, 'Scanning…');
    expect([running.disabled, storage.querySelector('.card strong')!.textContent]).toEqual([true, '…']);
    expect(storage.textContent).toContain('Counting sizes, up to ~30 s. Read-only.');

    ui.bridge.settle('storage_scan', a_scan());
    await settle();
    expect(eyebrow(storage)).toBe('300 GB used of 500 GB · 200 GB free');
    expect(eyebrow(part(host, 'large'))).toBe('3 files of 300 MB+ in your folders');
    expect(button(storage, 'Scan again').disabled).toBe(false);

    click(button(storage, 'Scan again'));
    // The old figures stay until the new answer is in.
    expect(breakdown(host)).toHaveLength(6);
    ui.bridge.settle('storage_scan', 'storage_scan failed', true);
    await settle();
    expect([eyebrow(storage), eyebrow(part(host, 'large'))]).toEqual([undefined, 'Not scanned yet']);
    expect(buttons(storage)).toContain('Scan storage');
    expect(ui.bridge.count('storage_scan')).toBe(2);
  });

  it('takes an answer that is no record for a failed scan', async () => {
    ui.bridge.answer('storage_scan', null);
    const host = show({ scan: a_scan() });
    click(button(part(host, 'storage'), 'Scan again'));
    await settle();
    expect(eyebrow(part(host, 'large'))).toBe('Not scanned yet');
  });

  it('sits on the large-files page only when that page is shown alone, and fills the storage page too', async () => {
    ui.bridge.answer('storage_scan', a_scan());
    expect(buttons(part(show(), 'large'))).toEqual(['300 MB', '1 GB', '5 GB']);
    ui.unmount();
    const host = show({ stacked: false });
    click(button(part(host, 'large'), 'Scan storage'));
    await settle();
    expect(eyebrow(part(host, 'storage'))).toBe('300 GB used of 500 GB · 200 GB free');
  });
});

describe('storage page', () => {
  it('breaks the used space down by category, partial ones as lower bounds, then the free space', () => {
    const host = show({ scan: a_scan() });
    expect(breakdown(host)).toEqual([
      'Apps40 GB',
      'Caches≥ 12.5 GB',
      'Downloads25 GB',
      'Documents5 GB',
      'System & other217.5 GB',
      'Free200 GB',
    ]);
    const segments = [...part(host, 'storage').querySelectorAll<HTMLElement>('[aria-hidden=true].row > div')];
    expect(segments.map((s) => [s.title, s.style.width, s.style.background])).toEqual([
      ['Apps', '8%', 'var(--blue-600)'],
      ['Caches', '2.5%', 'var(--amber-600)'],
      ['Downloads', '5%', 'var(--cyan-600)'],
      ['Documents', '1%', 'var(--violet-600)'],
      ['System & other', '43.5%', 'var(--slate-400)'],
    ]);
  });

  // ext4 holds 5 % back for its owner by default, and this build's own disk far more: that space is
  // neither used nor free, and "other" does not take it in.
  it('shows apart what the system holds back, hatched, and leaves it out of "other"', () => {
    const host = show({ scan: a_scan({ free_bytes: 200 * GB, fs_free_bytes: 280 * GB }) });
    expect(eyebrow(part(host, 'storage'))).toBe('220 GB used of 500 GB · 200 GB free · 80 GB held back by the system');
    expect(breakdown(host)).toEqual([
      'Apps40 GB',
      'Caches≥ 12.5 GB',
      'Downloads25 GB',
      'Documents5 GB',
      'System & other137.5 GB',
      'Held back by the system80 GB',
      'Free200 GB',
    ]);
    const segments = [...part(host, 'storage').querySelectorAll<HTMLElement>('[aria-hidden=true].row > div')];
    const drawn = (s: HTMLElement) => [s.title, Number.parseFloat(s.style.width).toFixed(1), s.style.background.startsWith('repeating-linear-gradient')];
    expect(segments.slice(-2).map(drawn)).toEqual([
      ['System & other', '27.5', false],
      ['Held back by the system', '16.0', true],
    ]);
    // A free figure of the file system's that holds nothing back draws nothing of it.
    ui.unmount();
    const none = show({ scan: a_scan({ fs_free_bytes: 200 * GB }) });
    expect([eyebrow(part(none, 'storage')), breakdown(none).at(-2)]).toEqual([
      '300 GB used of 500 GB · 200 GB free',
      'System & other217.5 GB',
    ]);
  });

  it("offers none of the Mac's tools on Linux, which has neither its storage settings nor its Trash", () => {
    const host = show({ record: linux_host() });
    const storage = part(host, 'storage');
    expect(buttons(storage)).toEqual(['Scan storage']);
    expect(storage.textContent).not.toContain('Built-in tools');
    expect(storage.textContent).toContain("See what's taking space and the largest files. Sizes only.");
    expect(storage.textContent).not.toContain('macOS');
  });

  it('lists "other" at 0 KB when the categories add up to more than the used space', () => {
    expect(breakdown(show({ scan: a_scan({ free_bytes: 450 * GB }) })).at(-2)).toBe('System & other0 KB');
  });

  it.each([
    ['a partial Trash on a Mac', a_scan(), true, true],
    ['a Trash read in full', a_scan({ categories: [{ id: 'trash', bytes: GB, partial: false }] }), true, false],
    ['a partial Trash elsewhere', a_scan(), false, false],
    ['no scan', null, true, false],
  ])('explains the Trash after %s', (_, scan, mac, note) => {
    const text = part(show({ scan, mac }), 'storage').textContent;
    expect(text!.includes("macOS doesn't let apps read the Trash")).toBe(note);
  });

  it('opens the system tools and shows nothing of their answers', async () => {
    ui.bridge.answer('open_system', false);
    const host = show();
    click(button(host, 'Open macOS Storage settings'));
    click(button(host, 'Open Trash'));
    await settle();
    expect(ui.bridge.calls.map((c) => [c.command, c.args])).toEqual([
      ['open_system', { target: 'storage' }],
      ['open_system', { target: 'trash' }],
    ]);
    expect(part(host, 'storage').textContent).toContain('View only, uninstall with the OS\'s own tools. Pralix never deletes files.');
  });
});

describe('disk card', () => {
  const card = (host: HTMLElement) => part(host, 'storage').querySelector<HTMLElement>('.card.panel');
  const bar = (host: HTMLElement) => card(host)!.querySelector<HTMLElement>('[style*="border-radius: 10px"] > div');

  it('shows size, kind, use, SMART health and the storage rows not shown above', () => {
    const host = show({ record: device({ disks: [disk({ total_gb: 494.4, avail_gb: 201.3 })] }) });
    const shown_card = card(host)!;
    expect(shown_card.querySelector('.row')!.textContent).toBe('Storage' + 'SMART · Good');
    expect(shown_card.querySelector('.st')!.className).toBe('st ok');
    expect([...shown_card.querySelectorAll('.stack > *')].map((e) => e.textContent)).toEqual([
      '494 GBSSD',
      '',
      '293 GB used · 201 GB free',
      'ConnectionApple Fabric',
    ]);
    expect(bar(host)!.style.background).toBe('var(--accent)');
  });

  it.each([
    ['a disk 95 % full', disk({ total_gb: 500, avail_gb: 25 }), 'ok', 'var(--warn)', 'st ok'],
    ['a failing disk', disk(), 'fail', 'var(--accent)', 'st err'],
    ['an unreadable health', disk(), 'unknown', 'var(--accent)', undefined],
  ] as const)('for %s', (_, record, health, color, mark) => {
    const host = show({ record: device({ disks: [record] }), sheet: details({ disk_health: health }) });
    expect([bar(host)!.style.background, card(host)!.querySelector('.st')?.className]).toEqual([color, mark]);
  });

  it.each([
    ['no device', null, details()],
    ['no listed disk', device({ disks: [] }), details()],
    ['a device record without disks', { ...device(), disks: undefined } as unknown as DeviceInfo, null],
  ])('is left out with %s', (_, record, sheet) => {
    expect(card(show({ record, sheet }))).toBeNull();
  });

  it('leaves out the bar when the free space is unknown, and copes without a hardware sheet', () => {
    const host = show({ record: device({ disks: [disk({ avail_gb: null })] }), sheet: null });
    expect([bar(host), card(host)!.querySelector('.st'), card(host)!.textContent]).toEqual([null, null, 'Storage500 GBSSD']);
  });
});

describe('large-files page', () => {
  const large = (host: HTMLElement) => part(host, 'large');
  const lines = (host: HTMLElement) =>
    [...large(host).querySelectorAll('.list > .it')].map((it) =>
      [...it.querySelectorAll('.nm, .sub, strong, button')].map((e) => e.textContent).join(' | ') || it.textContent,
    );
  const NOTE = "To delete, open the folder and delete it yourself: Pralix doesn't delete for you.";

  it('asks for a scan first', () => {
    const host = show();
    expect(large(host).querySelector('.card.soft')!.textContent).toBe('Click Scan storage to find large files (read-only).');
    expect(large(host).textContent).not.toContain('files ·');
  });

  it('lists the files of the chosen size with their folder, date and size', () => {
    const host = show({ scan: a_scan() });
    const ubuntu = /^ubuntu\.iso \| \/Users\/a\/Downloads · 06\/01\/2024, \d\d:\d\d [AP]M \| 5\.2 GB \| Show in Finder$/;
    const all = lines(host);
    expect(all[0]).toMatch(ubuntu);
    expect(all.slice(1)).toEqual([
      'clip.mov | /Users/a/Desktop | 1,000 MB | Show in Finder',
      'old.zip | /Users/a/Documents | 315 MB | Show in Finder',
      NOTE,
    ]);
    expect(large(host).querySelector('.row strong')!.textContent).toBe('3 files · 6.5 GB');

    click(button(large(host), '1 GB'));
    expect(lines(host)).toHaveLength(2);
    expect(large(host).querySelector('.row strong')!.textContent).toBe('1 file · 5.2 GB');
    expect(large(host).querySelector('button.on')!.textContent).toBe('1 GB');

    click(button(large(host), '5 GB'));
    click(button(large(host), '5 GB'));
    expect(lines(host)).toHaveLength(2);
    ui.unmount();
    const none = show({ scan: a_scan({ large_files: [] }) });
    expect(lines(none)).toEqual(['No files larger than this.', NOTE]);
  });

  it('reveals a file by its path and shows nothing of a refusal', async () => {
    ui.bridge.answer('reveal_file', false);
    const host = show({ scan: a_scan() });
    click(large(host).querySelectorAll('.list button')[1]!);
    await settle();
    expect(ui.bridge.calls).toEqual([{ command: 'reveal_file', args: { path: '/Users/a/Desktop/clip.mov' } }]);
    expect(lines(host)).toHaveLength(4);
  });

  it('lists files with missing fields without failing, and reveals none without a path', async () => {
    const broken = [null, { name: 'x.bin', bytes: 2 * GB }, { path: '/Users/a/y', bytes: 'big' }];
    const host = show({ scan: a_scan({ large_files: broken as never }) });
    expect(lines(host)).toEqual(['x.bin |  | 2 GB | Show in Finder', NOTE]);
    click(large(host).querySelector('.list button')!);
    await settle();
    expect(ui.bridge.calls).toEqual([]);
  });
});
