// The Apple silicon fixture Mac (a 14-inch MacBook Pro with an M2 Pro on macOS 14.5) as canned
// answers of the test host: its records as the native fixture tests pin them (read from
// tests/fixtures/answers/), with the live figures, fans and crash log of a Mac in use, the phones
// and headset plugged into it, and two reports it stored earlier. Last, an older MacBook Pro
// (M1 Pro) with a report of its own, for the tests that change its figures.

import { readFileSync } from 'node:fs';

const GB = 1e9;

/** A whole answer that the native tests pin. */
const pinned = (name) => JSON.parse(readFileSync(new URL(`../fixtures/answers/${name}.json`, import.meta.url), 'utf8'));
const mac = (command) => pinned(`mac_apple_silicon/${command}`);

export const device = mac('device_info');
export const details = mac('hardware_details');
export const check = (id, status, detail = '') => ({ id, status, detail, source: 'auto' });
export const checks = mac('security_checks');
export const deep = mac('deep_info');
export const software = mac('software_updates');
const chip = mac('cpuz_info');
const startup = mac('startup_items');
const apps = mac('list_apps');

export const crashes = {
  days: 90,
  ok: true,
  since_ms: null,
  system: 2,
  power: null,
  hw: null,
  app: 9,
  recent: [
    { kind: 'crash', at_ms: Date.UTC(2024, 4, 20, 8, 15), detail: null },
    { kind: 'crash', at_ms: Date.UTC(2024, 3, 2, 21, 40), detail: null },
  ],
  top_apps: [
    { name: 'Spotify', count: 1 },
    { name: 'Adobe Photoshop 2024', count: 5 },
  ],
};

export const live = {
  cpu_pct: 23,
  per_core: [30, 20, 25, 18, 22, 19, 21, 24, 26, 27],
  mem_used_gb: 9.6,
  mem_total_gb: 16,
  swap_used_gb: 1,
  net_down_mbps: 4.2,
  net_up_mbps: 0.3,
  processes: 512,
  top: [
    { name: 'Google Chrome Helper (Renderer)', cpu_pct: 14.5, mem_mb: 1536 },
    { name: 'WindowServer', cpu_pct: 6.2, mem_mb: 420 },
  ],
};

const scan = {
  total_bytes: 494.4 * GB,
  free_bytes: 316.2 * GB,
  categories: [
    { id: 'apps', bytes: 13.5 * GB, partial: false },
    { id: 'caches', bytes: 4.2 * GB, partial: true },
    { id: 'trash', bytes: 0.6 * GB, partial: false },
    { id: 'downloads', bytes: 38.1 * GB, partial: false },
    { id: 'desktop', bytes: 1.1 * GB, partial: false },
    { id: 'documents', bytes: 22.4 * GB, partial: false },
  ],
  large_files: [
    { path: '/Users/pralix/Downloads/Install macOS Sonoma.dmg', name: 'Install macOS Sonoma.dmg', bytes: 13.2 * GB, modified: 1716000000 },
    { path: '/Users/pralix/Movies/Trip to Da Lat 2024 (4K).mov', name: 'Trip to Da Lat 2024 (4K).mov', bytes: 6.8 * GB, modified: 1712000000 },
  ],
  ms: 5200,
};

// Plugged in by cable: an iPhone, an Android phone and a Quest headset with its controllers. The
// iPhone is the pinned tablet under an iPhone's name and model.
const iphone = {
  ...pinned('ipad/ios_devices')[0],
  ios: 'iOS 17.5',
  model_name: 'iPhone 14 Pro',
  name: "Lan's iPhone",
  product_type: 'iPhone15,2',
  udid: '00008120-001A2B3C4D5E6F70',
};
const android = pinned('android/samsung_phone');
const quest = pinned('android/quest_headset');

const bench = { disk_write_mbs: 5850, disk_read_mbs: 6320, cpu_single: 2650, cpu_multi: 14900, threads: 10, cpu_sustain_pct: 96 };

/** The fixture Mac's answers with three devices on its cables, and none for the drives. */
export const canned = {
  device_info: { ok: device },
  hardware_details: { ok: details },
  security_checks: { ok: checks },
  deep_info: { ok: deep },
  software_updates: { ok: software },
  cpuz_info: { ok: chip },
  startup_items: { ok: startup },
  list_apps: { ok: apps },
  system_crashes: { ok: crashes },
  live_stats: { ok: live },
  fan_speeds: { ok: { fans: [{ rpm: 1850, min: 1200, max: 5800 }, { rpm: 1900, min: 1200, max: 5800 }] } },
  storage_scan: { ok: scan },
  win_extra: { ok: null },
  run_benchmarks: { ok: bench },
  cable_peek: { ok: [] },
  ios_devices: { ok: [iphone] },
  android_devices: { ok: [android, quest] },
  usb_list: { ok: [] },
  // No drive test running: the status's empty form.
  usb_verify_status: { ok: pinned('fallbacks/usb_verify_status') },
};

export const REPORTS_KEY = 'pralix.reports.v1';

/** Two reports of this Mac, newest first: a buyer's check that found faults, and an older one. */
export const reports = [
  {
    id: 'ZR-FIXTURE02',
    createdAt: '2024-06-03T10:00:00.000Z',
    purpose: 'buy',
    device,
    details,
    checks: checks.map((c) => (c.id === 'sip' ? { ...c, status: 'off', detail: 'disabled' } : c)),
    manual: { display: 'pass', keyboard: 'fail', pointer: 'pass', speaker: 'skip', mic: 'absent', camera: 'pass' },
    win: null,
    crashes,
    score: 62,
    grade: 'C',
    deductions: [
      { key: 'iss.sipOff', points: 15 },
      { key: 'iss.fail', vars: { part: 'Keyboard' }, points: 15 },
      { key: 'iss.crashSome', vars: { n: '2' }, points: 8 },
    ],
    alerts: [],
    software,
    deep,
    bench,
    net: { down_mbps: 312, ping_ms: 14 },
  },
  {
    id: 'ZR-FIXTURE01',
    createdAt: '2024-02-10T09:30:00.000Z',
    purpose: 'sell',
    device,
    details,
    checks,
    manual: { display: 'pass', keyboard: 'pass', pointer: 'pass', speaker: 'pass', mic: 'pass', camera: 'pass' },
    win: null,
    crashes: { ...crashes, system: 0, recent: [], top_apps: [] },
    score: 100,
    grade: 'A',
    deductions: [],
    alerts: [],
    bench,
    net: null,
  },
];

/** An older MacBook Pro (M1 Pro) of the same disk and memory, with a battery still good. */
export const m1ProDevice = {
  ...device,
  model: 'MacBook Pro (MacBookPro18,3)',
  cpu: 'Apple M1 Pro',
  disks: [{ ...device.disks[0], avail_gb: 201.3 }],
  battery: { ...device.battery, health_pct: 86.2, cycles: 412, charge_pct: 80, os_reported_pct: null },
  android: null,
};

/** The report the M1 Pro stored when it was sold: SIP was off, and nothing else was read. */
export const m1ProReport = {
  id: 'ZR-MAC00001',
  createdAt: '2025-06-03T10:00:00.000Z',
  purpose: 'sell',
  device: m1ProDevice,
  details: { ...details, sections: [] },
  checks: [check('sip', 'off')],
  manual: { display: 'pass' },
  win: null,
  crashes: null,
  score: 85,
  grade: 'B',
  deductions: [{ key: 'iss.sipOff', points: 15 }],
  alerts: [],
  software: { os_updates: [], apps: [], cli_packages: 0, sources: ['softwareupdate'] },
};
