// The application's version and its self-update, through the shell's own plugin calls.

import { bridge_channel, bridge_invoke } from './bridge';
import { download_progress } from './update_progress';

export interface UpdateOffer {
  version: string;
  /** The release notes of the manifest, carried along; no view shows them. */
  notes?: string;
  /** Downloads and installs the release, reporting whole percentages, then restarts the program. */
  install(onPercent?: (percent: number) => void): Promise<void>;
}

/** What one look at the update server found. */
export type UpdateLook = { kind: 'found'; offer: UpdateOffer } | { kind: 'none' } | { kind: 'failed' };

/** The version text of the running application. */
export async function app_version(): Promise<string> {
  const version = await bridge_invoke('plugin:app|version', {});
  return typeof version === 'string' ? version : '';
}

/** The shell keeps the pending update and names it by a resource id. */
interface UpdateRecord {
  rid: number;
  version: string;
  body?: unknown;
}

function is_update_record(answer: unknown): answer is UpdateRecord {
  const record = answer as Partial<UpdateRecord> | null;
  if (typeof record !== 'object' || record === null) return false;
  return typeof record.rid === 'number' && typeof record.version === 'string';
}

function offer_of(record: UpdateRecord): UpdateOffer {
  return {
    version: record.version,
    notes: typeof record.body === 'string' ? record.body : undefined,
    async install(onPercent = () => {}) {
      const onEvent = bridge_channel(download_progress(onPercent));
      await bridge_invoke('plugin:updater|download_and_install', { onEvent, rid: record.rid });
      await bridge_invoke('plugin:process|restart', {});
    },
  };
}

/**
 * Asks the updater once. An answer of null means the server offers nothing newer; a rejection or an
 * answer that is no update record means the check itself failed (no network, a bad manifest).
 */
export async function look_for_update(): Promise<UpdateLook> {
  let answer: unknown;
  try {
    answer = await bridge_invoke('plugin:updater|check', {});
  } catch {
    return { kind: 'failed' };
  }
  if (answer === null || answer === undefined) return { kind: 'none' };
  if (!is_update_record(answer)) return { kind: 'failed' };
  return { kind: 'found', offer: offer_of(answer) };
}

/** The offered update, or nothing: a failed check counts as no update here. Never rejects. */
export async function check_for_update(): Promise<UpdateOffer | undefined> {
  const look = await look_for_update();
  return look.kind === 'found' ? look.offer : undefined;
}
