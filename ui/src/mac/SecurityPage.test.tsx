import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { check, checks } from '../testing/report_fixtures';
import { set_language } from '../frame/i18n/translate';
import type { DeviceInfo, SecurityCheck } from '../frame/records';
import { button, click, mount, type Mounted } from '../testing/render';
import { device } from '../testing/mac_fixtures';
import { SecurityPage } from './SecurityPage';

let shown: Mounted | undefined;
let moved: string[];

beforeEach(() => {
  set_language('en');
  moved = [];
});
afterEach(() => {
  shown?.unmount();
  shown = undefined;
  set_language('vi');
});

interface Shown {
  checks?: readonly unknown[] | null;
  device?: DeviceInfo | null;
  mac?: boolean;
  merged?: boolean;
}

function show({ checks = null, device: record = null, mac = true, merged = true }: Shown = {}): HTMLElement {
  shown = mount(
    <SecurityPage
      checks={checks as SecurityCheck[] | null}
      device={record}
      mac={mac}
      merged={merged}
      nav={(page) => moved.push(page)}
    />,
  );
  return shown.host;
}

/** The banner's icon colour, title, caption and buttons. */
function banner(host: HTMLElement) {
  const card = host.querySelector('.card')!;
  return {
    color: card.querySelector<HTMLElement>('.ico-sq')!.style.background,
    title: card.querySelector('.grow > div')!.textContent,
    caption: card.querySelector('.grow .cap')?.textContent ?? null,
    buttons: [...card.querySelectorAll('button')].map((b) => b.textContent),
  };
}

const RED = 'var(--red-600)';
const GREEN = 'var(--green-600)';
const TAMPER = 'System protection is off or a company device has management blocked.';
const NEUTRAL = 'var(--slate-500)';
const NORMAL = 'SIP and Gatekeeper are on, as on a normal Mac.';
const SIP_ON = 'SIP is on, as on a normal Mac.';
const UNREAD: [string, string, string] = [NEUTRAL, "Protections couldn't be read", "SIP couldn't be read as on, so tampering can't be ruled out."];
const UNREAD_MDM: [string, string, string] = [
  NEUTRAL,
  "Company management couldn't be read",
  "SIP is on, but a company device with its management blocked can't be ruled out.",
];

/** Each check card as its caption and rows of "label | what it does | status | colour | icon". */
function cards(host: HTMLElement) {
  return [...host.querySelectorAll('.card.stack')].map((card) => ({
    caption: card.firstElementChild!.textContent,
    rows: [...card.querySelectorAll(':scope > .row')].map((row) => {
      const [label, sub] = [...row.querySelectorAll('.grow > div')].map((d) => d.textContent);
      const status = row.querySelector<HTMLElement>(':scope > span')!;
      return [label, sub, status.textContent, status.style.color, status.querySelector('svg') ? 'icon' : ''].join(' | ');
    }),
  }));
}

describe('tamper banner', () => {
  it.each([
    ['checks still being read', null, true, [NEUTRAL, 'Reading device info…', null]],
    ['a failed reading', [], true, UNREAD],
    ['a sound Mac', checks(), true, [GREEN, 'No signs of tampering', NORMAL]],
    ['SIP off', checks({ sip: 'off' }), true, [RED, 'Signs of tampering', TAMPER]],
    ['SIP off on no Mac', checks({ sip: 'off' }), false, UNREAD],
    ['enrolment blocked alone', checks({ mdm: 'warn' }), true, [RED, 'Signs of tampering', TAMPER]],
    ['enrolment blocked with SIP unread', checks({ mdm: 'warn', sip: 'unknown' }), true, [RED, 'Signs of tampering', TAMPER]],
    ['a managed Mac', checks({ mdm: 'detected' }), true, [GREEN, 'No signs of tampering', NORMAL]],
    ['SIP unread', checks({ sip: 'unknown' }), true, UNREAD],
    ['SIP needing admin rights', checks({ sip: 'needs_admin' }), true, UNREAD],
    ['no SIP check', checks().filter((c) => c.id !== 'sip'), true, UNREAD],
    ['Gatekeeper unread', checks({ gatekeeper: 'unknown' }), true, [GREEN, 'No signs of tampering', SIP_ON]],
    ['management unread with SIP on', checks({ mdm: 'unknown' }), true, UNREAD_MDM],
    ['no management check with SIP on', checks().filter((c) => c.id !== 'mdm'), true, UNREAD_MDM],
    [
      'every other protection off',
      checks({ gatekeeper: 'off', filevault: 'off', firewall: 'off', autoupdate: 'off', activation_lock: 'detected' }),
      true,
      [GREEN, 'No signs of tampering', SIP_ON],
    ],
  ])('for %s', (_, list, mac, [color, title, caption]) => {
    const shown_banner = banner(show({ checks: list, mac }));
    const tamper = color === RED;
    expect(shown_banner).toEqual({ color, title, caption, buttons: tamper ? ['See Locks & warranty'] : [] });
  });

  it('leads to the locks page', () => {
    const host = show({ checks: checks({ sip: 'off' }) });
    click(button(host, 'See Locks & warranty'));
    expect(moved).toEqual(['lock']);
  });
});

describe('check rows', () => {
  const protections = (statuses: string[]) =>
    [
      ['SIP', 'macOS built-in system protection'],
      ['Gatekeeper', 'Blocks apps from unknown sources'],
      ['FileVault', 'Encrypts the drive if the device is lost'],
      ['Firewall', 'Blocks unexpected incoming connections (off by default on macOS)'],
      ['Automatic security updates', 'Installs security fixes automatically'],
    ].map(([label, sub], i) => `${label} | ${sub} | ${statuses[i]}`);

  it('show "–" in the muted colour while the checks are read, and the system version once the Mac is', () => {
    const muted = '– | var(--muted) | ';
    expect(cards(show())).toEqual([{ caption: 'macOS protections', rows: protections(Array(5).fill(muted)) }]);
    shown!.unmount();
    expect(cards(show({ device: device() }))[0]!.rows.at(-1)).toBe(
      'Operating system | Running version | macOS 14.5 Sonoma | var(--muted) | ',
    );
  });

  it('take each status look, and "–" for a check the list lacks', () => {
    const list = checks({ sip: 'off', filevault: 'needs_admin', firewall: 'unknown' }).filter((c) => c.id !== 'autoupdate');
    expect(cards(show({ checks: list, device: device() }))).toEqual([
      {
        caption: 'macOS protections',
        rows: [
          ...protections([
            'Off | var(--warn) | icon',
            'On | var(--accent) | icon',
            'Needs admin rights | var(--muted) | icon',
            "Couldn't read | var(--muted) | icon",
            '– | var(--muted) | ',
          ]),
          'Operating system | Running version | macOS 14.5 Sonoma | var(--muted) | ',
        ],
      },
    ]);
  });

  it('shown alone, also list the account checks with the system version', () => {
    const list = checks({ activation_lock: 'detected', mdm: 'warn' });
    expect(cards(show({ checks: list, device: device(), merged: false }))[1]).toEqual({
      caption: 'Account & management',
      rows: [
        'Activation Lock | Locked to an Apple Account (Find My) | On | var(--warn) | icon',
        'MDM / DEP | Managed remotely by a company | Enrollment blocked | var(--err) | icon',
        'Operating system | Running version | macOS 14.5 Sonoma | var(--muted) | ',
      ],
    });
  });

  it('read records with missing fields as unreadable instead of failing', () => {
    const broken = [null, 'sip', { id: 'sip' }, { ...check('gatekeeper', 'on'), status: 'maybe' }];
    const rows = cards(show({ checks: broken, device: { ...device(), os_version: undefined } as unknown as DeviceInfo }))[0]!.rows;
    expect(rows.slice(0, 2)).toEqual(
      protections(["Couldn't read | var(--muted) | icon", "Couldn't read | var(--muted) | icon"]).slice(0, 2),
    );
    expect(rows.at(-1)).toBe('Operating system | Running version | – | var(--muted) | ');
    expect(banner(shown!.host).title).toBe("Protections couldn't be read");
  });
});

it('closes with the time of reading', () => {
  expect(show().querySelector('p.cap')!.textContent).toMatch(
    /^On-device data, read at \d\d\/\d\d\/\d{4}, \d\d:\d\d [AP]M\. Admins could still hide things\.$/,
  );
});
