import { beforeEach, describe, expect, it, vi } from 'vitest';
import { NEUTRAL_TILE } from '../frame/theme/tones';
import { icon_paths } from '../frame/widgets/icon_paths';
import { REPORTS_KEY } from '../shared/report_store';
import { device } from '../testing/mac_fixtures';
import { page_tests } from '../testing/page_tests';
import { settle } from '../testing/render';
import { check, checks, report } from '../testing/report_fixtures';
import { tiles } from '../testing/tiles';
import { AppRoot } from './AppRoot';

const ui = page_tests();

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});

describe('overview page in the frame', () => {
  it('says which readings could not be made once the sheet fails, in the neutral look', async () => {
    ui.bridge
      .answer('device_info', device())
      .answer('security_checks', checks({ sip: 'unknown', mdm: 'unknown' }))
      .fail('hardware_details')
      .answer('fan_speeds', null);
    const { host } = ui.show(<AppRoot />);
    await settle();
    const card = host.querySelector('[data-testid=ov-headline]')!.closest('section')!;
    expect(card.textContent).toContain(
      "Some readings couldn't be made.Couldn't be read: SIP, MDM / DEP, Storage (SMART). No problems found in the rest.",
    );
    expect(card.classList.contains('warn')).toBe(false);
    const neutral = document.createElement('i');
    neutral.style.background = NEUTRAL_TILE;
    expect((card.querySelector('.ico-sq') as HTMLElement).style.background).toBe(neutral.style.background);
    expect(card.querySelector('.ico-sq path')!.getAttribute('d')).toBe(icon_paths.na);
    const storage = [...host.querySelectorAll('.tilecard')].find((tile) => tile.textContent!.startsWith('Storage'))!;
    expect(storage.querySelector('.st.na')!.textContent).toBe("Enough free space; health couldn't be read");
  });

  it('stands on records with missing and null fields', async () => {
    localStorage.setItem(REPORTS_KEY, JSON.stringify([{ ...report(), net: { down_mbps: 'fast' } }]));
    ui.bridge
      .answer('device_info', { platform: 'macos', cpu: null, disks: [{ total_gb: 500 }], battery: { health_pct: 50 } })
      .answer('hardware_details', { sections: [{ id: 'gpu' }, { id: 'display', rows: [{ key: 'd.displayBuiltin' }] }] })
      .answer('security_checks', [check('mdm', 'warn'), { id: 'sip' }])
      .answer('deep_info', { wifi: { connected: true }, power: null, ports: null })
      .answer('live_stats', { cpu_pct: null, top: [{ name: 'kernel_task' }] })
      .answer('fan_speeds', { fans: [{ rpm: null }] });
    const errors: unknown[] = [];
    window.addEventListener('error', (event) => errors.push(event.error));
    const { host } = ui.show(<AppRoot />);
    await settle();
    expect(host.querySelector('[data-testid=ov-headline]')!.textContent).toBe('Something needs a closer look.');
    expect(tiles(host).map(([label, big]) => [label, big])).toEqual([
      ['Chip (processor)', ''],
      ['RAM (memory)', '0 GB'],
      ['Battery', '50%'],
      ['Storage', '…'],
      ['Graphics & display', '–'],
      ['Network', '—'],
      ['Fan', '0 RPM'],
    ]);
    expect(host.querySelector('main')!.textContent).not.toMatch(/undefined|NaN|null/);
    expect(errors).toEqual([]);
  });
});
