// The Apple silicon fixture Mac (a 14-inch MacBook Pro with an M2 Pro on macOS 14.5) as canned
// answers of the test host: its records as the native fixture tests pin them, with the live
// figures, fans and crash log of a Mac in use, the phones and headset plugged into it, and two
// reports it stored earlier. Last, an older MacBook Pro (M1 Pro) with a report of its own, for the
// tests that change its figures.

const GB = 1e9;

export const device = {
  platform: 'macos',
  model: 'MacBook Pro (Mac14,9)',
  serial_masked: 'C02Z••••D6T',
  os_name: 'Darwin',
  os_version: 'macOS 14.5 Sonoma',
  cpu: 'Apple M2 Pro',
  cores: 10,
  ram_gb: 16,
  disks: [
    { name: 'Macintosh HD', mount: '/', total_gb: 494.4, avail_gb: 316.2, kind: 'ssd' },
    { name: 'Work', mount: '/Volumes/Work', total_gb: 1000.2, avail_gb: 250, kind: 'unknown' },
  ],
  battery: { health_pct: 97.2, cycles: 41, design_wh: 0, full_wh: 0, charge_pct: 87, os_reported_pct: 97, grade: 'good' },
};

export const details = {
  sections: [
    {
      id: 'system',
      rows: [
        { key: 'd.model', value: 'MacBook Pro (Mac14,9)' },
        { key: 'd.modelNumber', value: 'MPHE3LL/A' },
        { key: 'd.serial', value: 'C02Z••••D6T' },
        { key: 'd.os', value: 'macOS 14.5 Sonoma' },
        { key: 'd.firmware', value: '10151.121.1' },
      ],
    },
    { id: 'cpu', rows: [{ key: 'd.chip', value: 'Apple M2 Pro' }, { key: 'd.cores', value: '10' }] },
    { id: 'memory', rows: [{ key: 'd.ram', value: '16 GB' }] },
    { id: 'gpu', rows: [{ key: 'd.gpu', value: 'Apple M2 Pro · 19', fmt: 'fmt.gpuCores', args: ['Apple M2 Pro', '19'] }] },
    {
      id: 'display',
      rows: [
        { key: 'd.displayBuiltin', value: 'Color LCD · 1512 × 982 @ 120 Hz', fmt: 'fmt.displayMain', args: ['Color LCD', '1512 × 982 @ 120 Hz'] },
        { key: 'd.displayExternal', value: 'DELL U2720Q · 3840 × 2160 @ 60 Hz', fmt: 'fmt.display', args: ['DELL U2720Q', '3840 × 2160 @ 60 Hz'] },
      ],
    },
    {
      id: 'storage',
      rows: [
        { key: 'd.diskSize', value: '494.4 GB' },
        { key: 'd.diskType', value: 'SSD' },
        { key: 'd.diskBus', value: 'Apple Fabric' },
        { key: 'd.smart', value: 'Verified' },
      ],
    },
    { id: 'camera', rows: [{ key: 'd.camera', value: 'FaceTime HD Camera' }] },
    {
      id: 'audio',
      rows: [
        { key: 'd.mic', value: 'MacBook Pro Microphone' },
        { key: 'd.speaker', value: 'MacBook Pro Speakers' },
        { key: 'd.mic', value: 'Microsoft Teams Audio' },
        { key: 'd.speaker', value: 'Microsoft Teams Audio' },
      ],
    },
    { id: 'network', rows: [{ key: 'd.wifi', value: 'yes' }, { key: 'd.ethernet', value: 'yes' }] },
  ],
  disk_health: 'ok',
  disk_health_detail: 'Verified',
  driver_issues: [],
  has_camera: true,
  has_mic: true,
  has_speaker: true,
};

export const check = (id, status, detail = '') => ({ id, status, detail, source: 'auto' });
export const checks = [
  check('activation_lock', 'not_detected', 'disabled'),
  check('mdm', 'not_detected', 'a=0;b=0;c=0;d=;e=0;f='),
  check('sip', 'on', 'enabled'),
  check('gatekeeper', 'on'),
  check('filevault', 'on'),
  check('firewall', 'on'),
  check('autoupdate', 'on'),
];

export const deep = {
  model_name: 'MacBook Pro (14-inch, 2023)',
  vendor: 'Apple',
  uptime_secs: 100000,
  mem_total_gb: 16,
  mem_used_gb: 9,
  swap_used_gb: 1,
  power: { charger_connected: false, charging: false, charger_watts: null, charge_pct: 87, full_mah: 6075, design_mah: 6249, voltage_v: 12.8 },
  wifi: {
    connected: true,
    standard: '802.11ax',
    generation: 6,
    band: '5GHz',
    channel: '149 (5GHz, 80MHz)',
    signal_dbm: -52,
    signal_pct: null,
    noise_dbm: -94,
    rate_mbps: 1200,
    supported: '802.11 a/b/g/n/ac/ax',
  },
  bluetooth: { on: true, chipset: 'BCM_4388', connected: ['AirPods Pro'], paired: 3 },
  ports: [
    { name: 'Thunderbolt / USB4', speed: '40 Gb/s', devices: ['CalDigit TS4'] },
    { name: 'Thunderbolt / USB4', speed: null, devices: [] },
    { name: 'Thunderbolt / USB4', speed: '40 Gb/s', devices: [] },
    { name: 'USB', speed: null, devices: ['USB3.1 Hub', 'Magic Keyboard with Touch ID'] },
  ],
  soldered: true,
  apple_silicon: true,
};

export const software = {
  os_updates: ['macOS Sonoma 14.6-23G80', 'Safari17.6SonomaAuto-17.6'],
  apps: [
    { name: 'firefox', installed: '126.0.1', available: '127.0', source: 'brew' },
    { name: 'visual-studio-code', installed: '1.89.1', available: '1.90.1', source: 'brew' },
    { name: 'Xcode', installed: '15.3', available: '15.4', source: 'appstore' },
    { name: 'Keynote', installed: '13.2', available: '14.0', source: 'appstore' },
  ],
  cli_packages: 2,
  sources: ['softwareupdate', 'brew', 'appstore'],
};

const chip = {
  arch: 'arm64',
  vendor: 'Apple',
  p_cores: 6,
  e_cores: 4,
  cores: 10,
  threads: 10,
  base_mhz: null,
  max_mhz: 3504,
  e_max_mhz: 2424,
  l1d_kb: 128,
  l1i_kb: 192,
  l2_kb: 16384,
  e_l2_kb: 4096,
  l3_kb: null,
  board_maker: 'Apple',
  board_model: 'Mac14,9',
  board_version: 'J414s',
  ram_type: 'LPDDR5',
  ram_maker: 'Micron',
  ram_speed: null,
  ram_slots: null,
  ram_slots_used: null,
  ram_max_gb: null,
  ram_soldered: true,
};

const startup = [
  { name: 'com.docker.vmnetd', location: 'system' },
  { name: 'com.google.keystone.agent', location: 'user' },
  { name: 'com.google.keystone.agent', location: 'all' },
  { name: 'com.google.keystone.daemon', location: 'system' },
  { name: 'com.logi.optionsplus', location: 'all' },
  { name: 'com.spotify.webhelper', location: 'user' },
];

const app = (id, name, version, bytes, last_used, store, system) => ({
  id,
  name,
  version,
  publisher: null,
  bytes,
  last_used,
  installed: null,
  store,
  system,
});
const apps = [
  app('/Applications/Safari.app', 'Safari', '17.5', 13631488, 1717957800, false, true),
  app('/Applications/Xcode.app', 'Xcode', '15.4', 12884901888, 1714558830, true, true),
  app('/Applications/Magnet.app', 'Magnet', '2.14.0', 14008320, null, true, false),
  app('/Applications/Utilities/Blackmagic Disk Speed Test.app', 'Blackmagic Disk Speed Test', '3.4.2', 55296000, 1703404800, true, false),
  app('/Applications/Pralix.app', 'Pralix', '0.3.3', 20971520, 1717995600, false, true),
  app('/Applications/zoom.us.app', 'zoom.us', '6.0.11 (35001)', 512000000, 1709388916, false, false),
  app('/Users/pralix/Applications/Chrome Apps.localized/YouTube.app', 'YouTube', '1.0', 1048576, null, false, false),
];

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

// Plugged in by cable: an iPhone, an Android phone and a Quest headset with its controllers.
const ids = (serial, imei = []) => ({ bt_mac: '', imei, model_number: '', serial, wifi_mac: '' });
const iphone = {
  battery: { charging: true, cycles: 412, design_mah: 3279, full_mah: 2861, health_pct: 87.30000305175781, level_pct: 64, temp_c: 29.5 },
  detail: '',
  ids: { ...ids('DMPXK2ABCD12', ['356789012345678']), model_number: 'MQ6X3ZP/A', wifi_mac: 'A4:83:E7:0B:1C:2D' },
  ios: 'iOS 17.5',
  model_name: 'iPhone 14 Pro',
  name: "Lan's iPhone",
  product_type: 'iPhone15,2',
  serial_masked: 'DMPX••••D12',
  status: 'ok',
  storage_free_gb: 118.5,
  storage_gb: 128,
  udid: '00008120-001A2B3C4D5E6F70',
};
const android = {
  android: 'Android 14 (API 34)',
  battery: { charging: false, cycles: 313, design_mah: 5000, health_est: false, health_pct: 92, level_pct: 76, status: 'good', temp_c: 31.200000762939453 },
  google_accounts: 1,
  ids: ids('R5CX12ABCDE', ['353218039235354', '353218039235362']),
  model_code: 'SM-S928B',
  model_name: 'Galaxy S24 Ultra (SM-S928B)',
  ram_gb: 12,
  samsung_accounts: 1,
  security_patch: '2024-05-01',
  serial: 'R5CX12ABCDE',
  serial_masked: 'R5CX••••CDE',
  status: 'ok',
  storage_free_gb: 86.9,
  storage_gb: 117.9,
  vr: null,
};
const quest = {
  ...android,
  android: 'Horizon OS v72 · Android 12',
  battery: { charging: false, cycles: null, design_mah: null, health_est: false, health_pct: null, level_pct: 100, status: 'good', temp_c: 25 },
  google_accounts: 0,
  samsung_accounts: 0,
  ids: ids('2G0YC1ZF8B0123'),
  model_code: 'Quest 3',
  model_name: 'Meta Quest 3',
  ram_gb: 8,
  security_patch: '2024-06-05',
  serial: '2G0YC1ZF8B0123',
  serial_masked: '2G0Y••••123',
  storage_free_gb: 100.8,
  storage_gb: 122,
  vr: {
    controllers: [
      { battery_pct: 85, connected: true, firmware: '1.9.1', serial: '1WMHLA', side: 'left' },
      { battery_pct: 60, connected: false, firmware: '', serial: '1WMHRA', side: 'right' },
    ],
    horizon: 'v72',
  },
};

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
  usb_verify_status: { ok: { running: false, mount: '', phase: '', target_bytes: 0, written_bytes: 0, verified_bytes: 0, bad_bytes: 0, first_bad_at: null, write_mbs: null, read_mbs: null, error: null } },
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
