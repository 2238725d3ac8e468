// How a security check is shown: its label, tone, icon and status text.

import type { TextKey } from '../frame/i18n/en';
import { translate } from '../frame/i18n/translate';
import type { CheckStatus, SecurityCheck } from '../frame/records';
import { has_own } from '../frame/has_own';
import type { Tone } from '../frame/theme/tones';
import type { IconName } from '../frame/widgets/icon_paths';

export interface CheckStatusView {
  label: string;
  tone: Tone;
  icon: IconName;
  text: string;
}

export type StatusLook = readonly [tone: Tone, icon: IconName, text_key: TextKey];

const UNKNOWN: StatusLook = ['na', 'na', 'st.unknown'];

const CHECK_STATUS_TABLE: Readonly<Record<CheckStatus, StatusLook>> = {
  not_detected: ['na', 'na', 'st.notDetected'],
  detected: ['warn', 'warn', 'st.detected'],
  on: ['ok', 'check', 'st.on'],
  off: ['warn', 'warn', 'st.off'],
  needs_admin: ['na', 'info', 'st.needsAdmin'],
  warn: ['err', 'err', 'st.mdmBypass'],
  unknown: UNKNOWN,
};

/**
 * `_mac` tells whether the device is a Mac. Only checks of other platforms would look different,
 * and no command of this build reports them, so every check takes its look from the table.
 */
export function check_status_view(check: SecurityCheck, _mac: boolean): CheckStatusView {
  const [tone, icon, key] = has_own(CHECK_STATUS_TABLE, check.status)
    ? CHECK_STATUS_TABLE[check.status]!
    : UNKNOWN;
  const text_key = check.id === 'activation_lock' && check.status === 'detected' ? 'st.alOn' : key;
  // Checks that only other platforms report have no name in this build's tables.
  const id: string = check.id;
  return { label: translate(`check.${id}`), tone, icon, text: translate(text_key) };
}
