// The lines that tell the user why a call of the remote check failed.

import { has_own } from '../../frame/has_own';
import { translate } from '../../frame/i18n/translate';
import { RemoteError } from '../service/web_service';

type Texts = Readonly<Record<string, string>>;

/** The message of a failure by its code, from the texts of the step that failed; else the server's. */
export function remote_error_text(failure: unknown, texts: Texts): string {
  const code = failure instanceof RemoteError ? failure.code : '';
  return translate(has_own(texts, code) ? texts[code]! : 'rm.errServer');
}

export const CREATE_ERRORS: Texts = { rate: 'rm.errRate', net: 'share.errNet' };
export const LOOKUP_ERRORS: Texts = { not_found: 'rm.errNotFound', net: 'share.errNet' };
export const SEND_ERRORS: Texts = { already_done: 'rm.errDone', expired: 'rm.errExpired', net: 'share.errNet' };
