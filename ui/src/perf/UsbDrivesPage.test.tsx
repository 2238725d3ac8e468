import { act } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { FakeBridge } from '../testing/fake_bridge';
import { page_tests } from '../testing/page_tests';
import { advance, button, click, settle } from '../testing/render';
import { GiB, usb_volume, verify_status } from './fixtures';
import { UsbDrivesPage } from './UsbDrivesPage';

const ui = page_tests((bridge) => bridge.answer('usb_list', [usb_volume()]).answer('usb_verify_status', NOT_RUNNING));

const NOT_RUNNING = verify_status({ phase: '', mount: '', target_bytes: 0, written_bytes: 0, verified_bytes: 0 });

async function show(mac = false): Promise<HTMLElement> {
  const { host } = ui.show(<UsbDrivesPage mac={mac} />);
  await settle();
  return host;
}

const cards = (host: HTMLElement) => [...host.querySelectorAll<HTMLElement>('.card')];
const volume_card = (host: HTMLElement, title: string) =>
  cards(host).find((card) => card.querySelector('div[style*="font-size: 16px"]')?.textContent === title)!;
/** Lets the meters take their values, which they do on the next animation frame. */
const next_frame = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
const panel = (card: HTMLElement) => card.querySelector<HTMLElement>('div[style*="border-top"]');

/** Opens the stick's confirmation and starts its capacity test. */
async function start_verify(host: HTMLElement): Promise<void> {
  click(button(volume_card(host, 'STICK'), 'Verify real capacity'));
  click(button(volume_card(host, 'STICK'), 'Start verification'));
  await settle();
}

describe('volume list', () => {
  it('says it is loading, then that no drive is plugged, also when the list fails', async () => {
    ui.bridge.hold('usb_list');
    const host = await show();
    expect(host.textContent).toContain('Reading device info…');
    ui.bridge.settle('usb_list', []);
    await settle();
    expect(host.textContent).toContain('No USB / external drive found');
    expect(host.textContent).toContain('Plug in a USB stick, memory card or external drive and click Refresh.');

    click(button(host, 'Refresh'));
    expect(host.textContent).toContain('Reading device info…');
    ui.bridge.settle('usb_list', 'broken', true);
    await settle();
    expect(host.textContent).toContain('No USB / external drive found');
    expect(ui.bridge.count('usb_list')).toBe(2);
  });

  it('shows each volume with its claimed size, free space and used share', async () => {
    ui.bridge.answer('usb_list', [
      usb_volume({ total_bytes: 64e9, free_bytes: 16e9 }),
      usb_volume({ mount: '/Volumes/Untitled', name: '', fs: 'msdos', total_bytes: 8e9, free_bytes: 8e9 }),
    ]);
    const host = await show();
    await next_frame();
    const stick = volume_card(host, 'STICK');
    expect(stick.querySelector('.cap')!.textContent).toBe('/Volumes/STICK · EXFAT · claims 64 GB · free 16 GB');
    expect(stick.querySelector<HTMLElement>('.meter-sweep')!.style.width).toBe('75%');
    // A volume without a name is titled by its mount path.
    expect(volume_card(host, '/Volumes/Untitled')).toBeDefined();
  });

  it('counts the space a file system holds back for its owner as not used', async () => {
    ui.bridge.answer('usb_list', [usb_volume({ total_bytes: 64e9, free_bytes: 16e9, fs_free_bytes: 20e9 })]);
    const host = await show();
    await next_frame();
    const stick = volume_card(host, 'STICK');
    expect(stick.querySelector('.cap')!.textContent).toBe('/Volumes/STICK · EXFAT · claims 64 GB · free 16 GB');
    expect(stick.querySelector<HTMLElement>('.meter-sweep')!.style.width).toBe('69%');
  });

  it('ends with the buying tips, and the access note on a Mac', async () => {
    const tips = (host: HTMLElement) => cards(host).at(-1)!.textContent;
    expect(tips(await show())).toBe(
      'Buying a USB stick / drive? Remember' +
        '• 1–2 TB sticks at suspiciously low prices are usually fake: really 8–64 GB.' +
        '• Verify real capacity while the drive is empty to test all of it.' +
        '• Much slower than its rated speed: a knock-off or a USB 2.0 port.' +
        '• Plug into a USB 3 / USB-C port to measure the real speed.',
    );
    ui.unmount();
    expect(tips(await show(true))).toContain('macOS may ask to let Pralix access removable volumes: click Allow.');
  });
});

describe('speed test', () => {
  it('measures one volume, its button busy meanwhile, and names the kind of drive', async () => {
    ui.bridge.hold('usb_speed');
    const host = await show();
    click(button(volume_card(host, 'STICK'), 'Measure speed'));
    expect(ui.bridge.calls.find((c) => c.command === 'usb_speed')!.args).toEqual({ mount: '/Volumes/STICK' });
    expect(button(volume_card(host, 'STICK'), 'Measuring…').disabled).toBe(true);

    ui.bridge.settle('usb_speed', { write_mbs: 85, read_mbs: 1234, error: null });
    await settle();
    const card = volume_card(host, 'STICK');
    expect([...card.querySelectorAll('.bignum')].map((n) => n.textContent)).toEqual(['85 MB/s', '1,234 MB/s']);
    expect(card.textContent).toContain('External NVMe SSD level');
    expect(button(card, 'Measure speed').disabled).toBe(false);
  });

  it.each([
    { what: 'an error word', answer: { write_mbs: null, read_mbs: null, error: 'no_space' }, text: 'Too little free space to measure.' },
    { what: 'a failed call', answer: undefined, text: "Can't write / read (read-only or faulty drive)." },
  ])('shows $what as the error text', async ({ answer, text }) => {
    if (answer) ui.bridge.answer('usb_speed', answer);
    else ui.bridge.fail('usb_speed');
    const host = await show();
    click(button(volume_card(host, 'STICK'), 'Measure speed'));
    await settle();
    const error = [...volume_card(host, 'STICK').querySelectorAll<HTMLElement>('div')].find(
      (d) => d.style.color === 'var(--err)',
    );
    expect(error?.textContent).toBe(text);
  });
});

describe('capacity test', () => {
  it('asks first, with the time it will take, and can be called off', async () => {
    const host = await show();
    const card = () => volume_card(host, 'STICK');
    click(button(card(), 'Verify real capacity'));
    expect(card().textContent).toContain(
      "Fill 10 GB of free space, then read back (~7 min). Your files aren't touched. Don't unplug.",
    );
    click(button(card(), 'Cancel'));
    expect(card().textContent).not.toContain('Fill 10 GB');
    click(button(card(), 'Verify real capacity'));
    click(button(card(), 'Verify real capacity'));
    expect(card().textContent).not.toContain('Fill 10 GB');
    expect(ui.bridge.count('usb_verify_start')).toBe(0);
  });

  it('uses the measured rates in its estimate', async () => {
    ui.bridge.answer('usb_speed', { write_mbs: 100, read_mbs: 300, error: null });
    ui.bridge.answer('usb_list', [usb_volume({ free_bytes: 60e9 })]);
    const host = await show();
    click(button(volume_card(host, 'STICK'), 'Measure speed'));
    await settle();
    click(button(volume_card(host, 'STICK'), 'Verify real capacity'));
    expect(volume_card(host, 'STICK').textContent).toContain('(~13 min)');
  });

  it('tells a long test in hours and minutes', async () => {
    // 2 TB at the assumed 30 MB/s write and 90 MB/s read: 1,481 minutes.
    ui.bridge.answer('usb_list', [usb_volume({ free_bytes: 2e12 })]);
    const host = await show();
    click(button(volume_card(host, 'STICK'), 'Verify real capacity'));
    expect(volume_card(host, 'STICK').textContent).toContain('Fill 2 TB of free space, then read back (~24 h 41 min).');
  });

  it('runs with progress polled every second, then reloads the volumes and gives its verdict', async () => {
    vi.useFakeTimers();
    const writing = verify_status({ running: true, phase: 'write', written_bytes: GiB, verified_bytes: 0, write_mbs: 25, read_mbs: null });
    ui.bridge.answer('usb_verify_start', true);
    const host = await show();
    ui.bridge.answer('usb_verify_status', writing);
    await start_verify(host);
    expect(ui.bridge.calls.find((c) => c.command === 'usb_verify_start')!.args).toEqual({ mount: '/Volumes/STICK', maxGb: 0 });

    let card = volume_card(host, 'STICK');
    expect(panel(card)!.textContent).toContain('Writing test files…');
    expect(panel(card)!.querySelector('.cap')!.textContent).toBe('1.1 GB / 4.3 GB · Write 25 MB/s');
    expect(button(card, 'Measure speed').disabled).toBe(true);
    expect(button(card, 'Verify real capacity').disabled).toBe(true);

    const reading = verify_status({ running: true, phase: 'read', written_bytes: 2 * GiB, verified_bytes: GiB, read_mbs: 80 });
    ui.bridge.answer('usb_verify_status', reading);
    const polls = ui.bridge.count('usb_verify_status');
    await advance(1000);
    expect(ui.bridge.count('usb_verify_status')).toBe(polls + 1);
    card = volume_card(host, 'STICK');
    expect(panel(card)!.textContent).toContain('Reading back and comparing…');
    expect(panel(card)!.querySelector('.cap')!.textContent).toBe('1.1 GB / 2.1 GB · Write 30 MB/s · Read 80 MB/s');

    click(button(panel(card)!, 'Cancel'));
    expect(ui.bridge.count('usb_verify_cancel')).toBe(1);

    ui.bridge.answer('usb_verify_status', verify_status({ write_mbs: 31, read_mbs: 88 }));
    await advance(1000);
    expect(ui.bridge.count('usb_list')).toBe(2);
    card = volume_card(host, 'STICK');
    expect(panel(card)!.textContent).toBe(
      'Real capacity, not a fakeWrote and read back 4.3 GB correctly.Write 31 MB/s · Read 88 MB/s',
    );
    const polled = ui.bridge.count('usb_verify_status');
    await advance(5000);
    expect(ui.bridge.count('usb_verify_status')).toBe(polled);
    expect(button(card, 'Verify real capacity').disabled).toBe(false);
  });

  it.each([
    {
      what: 'bad blocks',
      status: verify_status({ verified_bytes: 2e9, bad_bytes: 2e9, first_bad_at: 2e9 }),
      text: "Data is only correct up to ~2 GB, the rest is lost (2 GB wrong). Don't use it, return it.",
    },
    {
      what: 'a failed write without a bad block',
      status: verify_status({ written_bytes: 3e9, verified_bytes: 3e9, error: 'write_error_at:3000000000' }),
      text: "Data is only correct up to ~3 GB, the rest is lost (0 KB wrong). Don't use it, return it.",
    },
  ])('calls a drive with $what fake', async ({ status, text }) => {
    ui.bridge.answer('usb_verify_start', true).answer('usb_verify_status', status);
    const host = await show();
    await start_verify(host);
    const shown_panel = panel(volume_card(host, 'STICK'))!;
    expect(shown_panel.textContent).toContain('FAKE drive — real capacity is smaller than claimed');
    expect(shown_panel.textContent).toContain(text);
    expect(ui.bridge.count('usb_list')).toBe(2); // done before its first look: the free space is read again
  });

  it.each([
    { what: 'cancelled', status: verify_status({ phase: 'cancelled' }), text: 'Cancelled, test files deleted.' },
    { what: 'without room', status: verify_status({ phase: 'error', error: 'no_space' }), text: 'Too little free space to measure.' },
    {
      what: 'with the folder taken',
      status: verify_status({ phase: 'error', error: 'mkdir:File exists (os error 17)' }),
      text: "Can't write / read (read-only or faulty drive).mkdir:File exists (os error 17)",
    },
  ])('ends $what without a verdict', async ({ status, text }) => {
    ui.bridge.answer('usb_verify_start', true).answer('usb_verify_status', status);
    const host = await show();
    await start_verify(host);
    expect(panel(volume_card(host, 'STICK'))!.textContent).toBe(text);
  });

  it('changes nothing when the start is refused or fails', async () => {
    for (const refuse of [(b: FakeBridge) => b.answer('usb_verify_start', false), (b: FakeBridge) => b.fail('usb_verify_start')]) {
      refuse(ui.bridge);
      const host = await show();
      await start_verify(host);
      expect(panel(volume_card(host, 'STICK'))).toBeNull();
      expect(ui.bridge.count('usb_verify_status')).toBe(ui.bridge.count('usb_list'));
      ui.unmount();
    }
  });

  it('shows again a test that was started before the page opened, and not one that has ended', async () => {
    vi.useFakeTimers();
    ui.bridge.answer('usb_verify_status', verify_status({ running: true, phase: 'write', written_bytes: GiB }));
    let host = await show();
    expect(panel(volume_card(host, 'STICK'))!.textContent).toContain('Writing test files…');
    const polls = ui.bridge.count('usb_verify_status');
    await advance(2000);
    expect(ui.bridge.count('usb_verify_status')).toBe(polls + 2);
    ui.unmount();

    ui.bridge.answer('usb_verify_status', verify_status());
    host = await show();
    expect(panel(volume_card(host, 'STICK'))).toBeNull();
  });
});
