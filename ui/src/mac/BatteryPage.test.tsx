import { describe, expect, it } from 'vitest';
import type { BatteryHealth, DeviceInfo, PowerInfo } from '../frame/records';
import { page_tests } from '../testing/page_tests';
import { settle } from '../testing/render';
import { BatteryPage } from './BatteryPage';
import { deep, device } from '../testing/mac_fixtures';

const ui = page_tests((bridge) => bridge.answer('battery_sample', null));

const battery = (over: Partial<BatteryHealth> = {}): BatteryHealth => ({
  health_pct: 91.4,
  cycles: 312,
  design_wh: 52.6,
  full_wh: 48.1,
  charge_pct: 80,
  os_reported_pct: 93,
  grade: 'good',
  ...over,
});

const power = (over: Partial<PowerInfo> = {}): PowerInfo => ({
  charger_connected: true,
  charging: true,
  charger_watts: 67,
  charge_pct: 80,
  full_mah: 4382,
  design_mah: 4790,
  voltage_v: 12.83,
  ...over,
});

/** What the page shows: headings, the battery card's status mark, its lines and rows, and the runtime card. */
async function page_facts(mac: DeviceInfo | null, pw: PowerInfo | null = null) {
  const { host } = ui.show(<BatteryPage device={mac} deep={deep({ power: pw })} mac />);
  await settle();
  const cards = [...host.querySelectorAll('.card.panel')];
  const health = cards[0];
  return {
    heading: host.querySelector('h1')?.textContent,
    eyebrow: host.querySelector('.eyebrow')?.textContent,
    mark: health?.querySelector('.st')?.className.replace('st ', '') ?? null,
    status: health?.querySelector('.st')?.textContent ?? null,
    gauge: health?.querySelector('svg + div')?.textContent ?? null,
    lines: [...(health?.querySelectorAll('.stack.gap4 > span, .cap') ?? [])].map((e) => e.textContent),
    rows: [...(health?.querySelectorAll('.row.gap12') ?? [])].map((e) => e.textContent),
    runtime: cards.some((c) => c.textContent?.includes('Real battery test')),
  };
}

describe('battery page', () => {
  it('heads its health card and runtime test', async () => {
    expect(await page_facts(device({ battery: battery() }), power())).toEqual({
      heading: 'Battery',
      eyebrow: 'Real health, cycle count, real-world drain test',
      mark: 'ok',
      status: 'Good',
      gauge: '91%',
      lines: ['real health', 'macOS reports 93%', '312 cycles'],
      rows: ['Battery capacity4,382 / 4,790 mAh', 'Voltage12.8 V', 'Charger67W · Charging'],
      runtime: true,
    });
  });

  it.each([
    [
      'no battery: only "No battery", no runtime card',
      device({ battery: null }),
      null,
      { mark: null, status: null, gauge: null, lines: ['No battery'], rows: [], runtime: false },
    ],
    [
      'a battery to replace: the warning tone',
      device({ battery: battery({ health_pct: 62.5, grade: 'replace', cycles: null }) }),
      power({ charging: false, charger_watts: null, full_mah: null }),
      { mark: 'warn', status: 'Replace soon', gauge: '63%', lines: ['real health', 'macOS reports 93%'], rows: ['Voltage12.8 V', 'ChargerPlugged in'], runtime: true },
    ],
    [
      'no reported capacity: no "macOS reports" line',
      device({ battery: battery({ grade: 'worn', health_pct: 74, os_reported_pct: null }) }),
      power({ charger_connected: false, voltage_v: null }),
      { mark: 'warn', status: 'Worn', gauge: '74%', lines: ['real health', '312 cycles'], rows: ['Battery capacity4,382 / 4,790 mAh'], runtime: true },
    ],
  ])('%s', async (_, mac, pw, facts) => {
    expect(await page_facts(mac, pw)).toMatchObject(facts);
  });

  it('shows no card while the device is not read', async () => {
    const facts = await page_facts(null);
    expect([facts.heading, facts.mark, facts.lines, facts.runtime]).toEqual(['Battery', null, [], false]);
    expect(ui.shown!.host.querySelectorAll('.card')).toHaveLength(0);
  });
});
