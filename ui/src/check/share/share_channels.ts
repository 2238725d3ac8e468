// The addresses that hand a report's link to chat apps, mail and messages.

import { translate, translate_count } from '../../frame/i18n/translate';
import { unreachable } from '../../frame/unreachable';
import type { Report } from '../../shared/report';
import { shown_model } from '../../shared/host_system';

export type Channel = 'zalo' | 'whatsapp' | 'email' | 'sms' | 'airdrop';

/** Zalo's own address on a phone, where its app takes it; its web chat on a computer. */
export const ZALO_APP_URL = 'https://zalo.me/';
export const ZALO_WEB_URL = 'https://chat.zalo.me/';
/** WhatsApp's click-to-chat, which takes the message after "/?text=". */
export const WHATSAPP_URL = 'https://wa.me';

const is_phone = (r: Report) => r.device.platform === 'ios' || r.device.platform === 'android';


/** The message that carries the link. */
export function share_message(r: Report, url: string): string {
  return translate_count('sh.msg', r.score, { m: shown_model(r.device, r.deep), g: r.grade, s: r.score, url });
}

/** The address each opening channel hands to the system, with the message encoded into it. */
export function channel_address(channel: 'zalo' | 'whatsapp' | 'email' | 'sms', r: Report, message: string): string {
  const body = encodeURIComponent(message);
  switch (channel) {
    case 'zalo':
      return is_phone(r) ? ZALO_APP_URL : ZALO_WEB_URL;
    case 'whatsapp':
      return `${WHATSAPP_URL}/?text=${body}`;
    case 'email':
      return `mailto:?subject=${encodeURIComponent(translate('sh.subject', { m: shown_model(r.device, r.deep) }))}&body=${body}`;
    case 'sms':
      return `sms:${r.device.platform === 'android' ? '?' : '&'}body=${body}`;
    default:
      return unreachable(channel);
  }
}
