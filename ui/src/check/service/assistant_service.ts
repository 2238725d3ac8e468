// The assistant's call of the web service and the installation id it is sent with.

import { current_language } from '../../frame/i18n/translate';
import { as_fields, call_service, error_word, type Fields, type ServiceReply } from './web_service';

export const INSTALL_KEY = 'pralix.install.v1';

/** Answers can take a while to be written; still, a call that never ends must end. */
export const ASSISTANT_TIME_LIMIT_MS = 90_000;

/** A failed question: "net", "server" or the service's own word. */
export class AssistantError extends Error {
  constructor(readonly code: string) {
    super(`assistant: ${code}`);
    this.name = 'AssistantError';
  }
}

const hex = (bytes: Uint8Array) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');

/** A random (version 4) UUID from the system's random source. */
export function random_uuid(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const h = hex(bytes);
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/**
 * This installation's random id, made at the first question and kept as plain text. A stored
 * value that is no UUID is replaced; without storage every call makes a fresh one.
 */
export function install_id(): string {
  let store: Storage;
  try {
    store = window.localStorage;
    const stored = store.getItem(INSTALL_KEY);
    if (stored && UUID.test(stored)) return stored;
  } catch {
    return random_uuid();
  }
  const made = random_uuid();
  try {
    store.setItem(INSTALL_KEY, made);
  } catch {
    // Not kept: the next question gets another id.
  }
  return made;
}

/** Posts the fields with the installation id and the language; answers the reply's body. */
export async function post_assistant(fields: Record<string, unknown>): Promise<Fields> {
  const body = { ...fields, installId: install_id(), lang: current_language() };
  let reply: ServiceReply;
  try {
    reply = await call_service({ method: 'POST', path: '/api/ai', body }, ASSISTANT_TIME_LIMIT_MS);
  } catch {
    throw new AssistantError('net');
  }
  if (!reply.ok) throw new AssistantError(error_word(reply.body));
  return as_fields(reply.body) ?? {};
}
