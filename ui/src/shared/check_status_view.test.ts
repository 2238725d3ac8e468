import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { set_language } from '../frame/i18n/translate';
import type { SecurityCheck } from '../frame/records';
import { check } from '../testing/report_fixtures';
import { check_status_view } from './check_status_view';

beforeEach(() => set_language('en'));
afterEach(() => set_language('vi'));

describe('check_status_view', () => {
  it.each([
    ['mdm', 'not_detected', 'MDM / DEP', 'na', 'na', 'Not detected'],
    ['mdm', 'detected', 'MDM / DEP', 'warn', 'warn', 'Detected'],
    ['mdm', 'warn', 'MDM / DEP', 'err', 'err', 'Enrollment blocked'],
    ['filevault', 'on', 'FileVault', 'ok', 'check', 'On'],
    ['firewall', 'off', 'Firewall', 'warn', 'warn', 'Off'],
    ['sip', 'needs_admin', 'SIP', 'na', 'info', 'Needs admin rights'],
    ['gatekeeper', 'unknown', 'Gatekeeper', 'na', 'na', "Couldn't read"],
    ['autoupdate', 'sometimes', 'Automatic security updates', 'na', 'na', "Couldn't read"],
    ['activation_lock', 'detected', 'Activation Lock', 'warn', 'warn', 'On'],
    ['activation_lock', 'not_detected', 'Activation Lock', 'na', 'na', 'Not detected'],
  ])('%s %s reads %s: %s %s %s', (id, status, label, tone, icon, text) => {
    const view = check_status_view(check(id as SecurityCheck['id'], status as SecurityCheck['status']), true);
    expect(view).toEqual({ label, tone, icon, text });
  });

  it('speaks the current language', () => {
    set_language('vi');
    expect(check_status_view(check('sip', 'unknown'), true)).toMatchObject({
      label: 'SIP',
      text: 'Chưa đọc được',
    });
  });
});
