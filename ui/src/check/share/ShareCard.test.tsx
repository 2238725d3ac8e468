import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeService, type ServiceAnswer } from '../../testing/fake_service';
import { install_clipboard, remove_clipboard, type FakeClipboard } from '../../testing/fake_clipboard';
import { page_tests } from '../../testing/page_tests';
import { advance, button, click, settle } from '../../testing/render';
import { report } from '../../testing/report_fixtures';
import type { Report } from '../../shared/report';
import { load_reports } from '../../shared/report_store';
import { QrImage } from './QrImage';
import { ShareCard } from './ShareCard';

const qr = vi.hoisted(() => ({ toDataURL: vi.fn() }));
vi.mock('qrcode', () => ({ default: qr }));

const ui = page_tests((bridge) => bridge.answer('plugin:opener|open_url', null));
let service: FakeService;
let clipboard: FakeClipboard;
const onShared = vi.fn();

const LINK = { id: 'k3J9', url: 'https://pralix.app/r/k3J9', expiresAt: '2099-01-01T00:00:00.000Z' };
const NEW_LINK = { id: 'n3w', url: 'https://pralix.app/r/n3w', expiresAt: '2099-02-01T00:00:00.000Z' };

beforeEach(() => {
  localStorage.clear();
  service = new FakeService(() => ({ status: 200, body: NEW_LINK })).install();
  clipboard = install_clipboard();
  qr.toDataURL.mockResolvedValue('data:image/png;base64,iVBORw0KGgo=');
});

afterEach(() => {
  service.uninstall();
  onShared.mockReset();
  remove_clipboard();
});

async function show(r: Report): Promise<HTMLElement> {
  const { host } = ui.show(<ShareCard report={r} onShared={onShared} />);
  await settle();
  return host;
}

const opened = () => ui.bridge.calls.filter((c) => c.command === 'plugin:opener|open_url').map((c) => (c.args as { url: string }).url);
const buttons = (host: HTMLElement) => [...host.querySelectorAll('button')].map((b) => b.textContent);

const android = (over: Partial<Report> = {}) =>
  report({ device: { ...report().device, platform: 'android', model: 'Pixel 8' }, ...over });

const MAC_MESSAGE = 'Device check report for MacBook Pro (MacBookPro16,1) (A · 100 points): https://pralix.app/r/k3J9';

describe('ShareCard with a valid link', () => {
  it('opens each channel at once with the encoded message, without asking the service', async () => {
    const host = await show(report({ share: LINK }));
    for (const label of ['WhatsApp', 'Email', 'Messages']) click(button(host, label));
    await settle();
    const body = encodeURIComponent(MAC_MESSAGE);
    expect(opened()).toEqual([
      `https://wa.me/?text=${body}`,
      `mailto:?subject=${encodeURIComponent('Device check report: MacBook Pro (MacBookPro16,1)')}&body=${body}`,
      `sms:&body=${body}`,
    ]);
    expect(service.calls).toEqual([]);
    expect(host.querySelector('[role=status]')).toBeNull();
  });

  it('copies the message for Zalo and opens its web chat on a Mac, its app address for a phone', async () => {
    let host = await show(report({ share: LINK }));
    click(button(host, 'Zalo'));
    await settle();
    expect(host.querySelector('[role=status]')!.textContent).toBe('Link copied. Open Zalo and paste it into the chat.');
    ui.unmount();
    host = await show(android({ share: LINK }));
    click(button(host, 'Zalo'));
    await settle();
    click(button(host, 'Messages'));
    await settle();
    expect(clipboard.written).toEqual([MAC_MESSAGE, expect.stringContaining('Pixel 8')]);
    expect(opened().slice(0, 2)).toEqual(['https://chat.zalo.me/', 'https://zalo.me/']);
    expect(opened()[2]).toMatch(/^sms:\?body=Device%20check/);
  });

  it('offers AirDrop on a Mac only, across both columns, and says when it could not', async () => {
    ui.bridge.answer('share_airdrop', false);
    const host = await show(report({ share: LINK }));
    const airdrop = button(host, 'AirDrop');
    expect(airdrop.style.gridColumn).toBe('1 / -1');
    click(airdrop);
    await settle();
    expect(ui.bridge.calls.at(-1)).toEqual({ command: 'share_airdrop', args: { url: LINK.url } });
    expect(host.textContent).toContain("Couldn't open AirDrop. Turn on Wi-Fi and Bluetooth, then try again.");
    ui.bridge.answer('share_airdrop', true);
    click(airdrop);
    await settle();
    expect(host.textContent).not.toContain("Couldn't open AirDrop");

    ui.unmount();
    expect(buttons(await show(android({ share: LINK })))).not.toContain('AirDrop');
  });

  it('on a computer without AirDrop says so, without asking for a link', async () => {
    const { host } = ui.show(<ShareCard report={report()} onShared={onShared} airdrop={false} />);
    await settle();
    click(button(host, 'AirDrop'));
    await settle();
    expect([host.querySelector('[role=status]')?.textContent, service.calls.length, ui.bridge.commands()]).toEqual([
      "AirDrop isn't available on this computer.",
      0,
      [],
    ]);
  });

  it('shows the link, its QR code and its end, and copies it for 2 s', async () => {
    vi.useFakeTimers();
    const host = await show(report({ share: LINK }));
    expect((host.querySelector('input') as HTMLInputElement).value).toBe(LINK.url);
    expect(host.querySelector('input')!.getAttribute('aria-label')).toBe('Link ready');
    expect(host.querySelector('img')!.getAttribute('alt')).toBe(LINK.url);
    click(button(host, 'Copy link'));
    await settle();
    expect(clipboard.written).toEqual([LINK.url]);
    expect(buttons(host)).toContain('Copied');
    await advance(1999);
    expect(buttons(host)).toContain('Copied');
    await advance(1);
    expect(buttons(host)).toContain('Copy link');
  });
});

describe('ShareCard without a valid link', () => {
  it('uploads first when the link has expired, and hands on the new link', async () => {
    const stale = report({ share: { ...LINK, expiresAt: '2001-01-01T00:00:00Z' } });
    const host = await show(stale);
    expect(host.querySelector('section')!.className).toBe('card soft stack gap12');
    click(button(host, 'WhatsApp'));
    await settle();
    expect(service.calls.map((c) => c.path)).toEqual(['/api/r']);
    expect(onShared).toHaveBeenCalledWith({ ...stale, share: NEW_LINK }, { stored: true, dropped: 0 });
    expect(load_reports()[0]!.share).toEqual(NEW_LINK);
    expect(opened()).toEqual([`https://wa.me/?text=${encodeURIComponent(MAC_MESSAGE.replace(LINK.url, NEW_LINK.url))}`]);
  });

  it.each<[ServiceAnswer, string]>([
    [{ status: 429, body: { error: 'rate' } }, 'Too many links created. Try again in an hour.'],
    ['no reply', "Couldn't connect. Check your internet and try again."],
    [{ status: 200, raw: 'nope' }, "Couldn't create the link. Try again later."],
  ])('a refused upload shows why and opens nothing', async (answer, text) => {
    service.answer(() => answer);
    const host = await show(report());
    click(button(host, 'Email'));
    await settle();
    expect(host.textContent).toContain(text);
    expect(opened()).toEqual([]);
    expect(onShared).not.toHaveBeenCalled();
  });

  it('disables every button while the link is made', async () => {
    service.answer(() => 'never');
    const host = await show(report());
    click(button(host, 'Share 7-day link'));
    await settle();
    expect(button(host, 'Creating link…').disabled).toBe(true);
    expect([...host.querySelectorAll('button')].every((b) => b.disabled)).toBe(true);
  });
});

describe('QrImage', () => {
  it('makes the picture at twice its size, margin 1, level M, and shows a box until then', async () => {
    let finish: (address: string) => void = () => {};
    qr.toDataURL.mockReturnValue(new Promise((resolve) => (finish = resolve)));
    const shown = ui.show(<QrImage text="https://pralix.app/r/k3J9" size={150} />);
    expect(qr.toDataURL).toHaveBeenCalledWith('https://pralix.app/r/k3J9', { width: 300, margin: 1, errorCorrectionLevel: 'M' });
    expect(shown.host.querySelector('img')).toBeNull();
    expect((shown.host.firstElementChild as HTMLElement).style.width).toBe('150px');
    finish('data:image/png;base64,AAAA');
    await settle();
    const img = shown.host.querySelector('img')!;
    expect([img.src, img.style.width, img.style.height, img.style.padding]).toEqual(['data:image/png;base64,AAAA', '150px', '150px', '6px']);
  });

  it('keeps the box when the code cannot be made', async () => {
    qr.toDataURL.mockRejectedValue(new Error('too long'));
    const shown = ui.show(<QrImage text="x" />);
    await settle();
    expect(shown.host.querySelector('img')).toBeNull();
    expect((shown.host.firstElementChild as HTMLElement).style.width).toBe('160px');
  });
});
