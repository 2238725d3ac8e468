// The two questions the assistant page asks about a report, the picture it sends with a listing,
// and the line that tells the user why a question failed.

import { has_own } from '../../frame/has_own';
import type { Report } from '../../shared/report';
import { AssistantError, post_assistant } from '../service/assistant_service';
import { as_fields } from '../service/web_service';
import { build_report_digest } from './report_digest';

export interface ClaimCheck {
  claim: string;
  measured: string;
  verdict: string;
  note?: string;
}

export interface ListingCheck {
  summary: string;
  items: ClaimCheck[];
}

export interface ChatTurn {
  role: 'user' | 'assistant';
  text: string;
}

export interface HeldImage {
  /** Base64 of the JPEG, without any data-address prefix. */
  data: string;
  type: 'image/jpeg';
}

const text = (v: unknown): string => (typeof v === 'string' ? v : typeof v === 'number' ? String(v) : '');

/** The reply's listing check; a result of any other shape is a failed answer. */
function listing_check(result: unknown): ListingCheck {
  const f = as_fields(result);
  if (!f || !Array.isArray(f.items)) throw new AssistantError('server');
  const items = f.items.flatMap((entry): ClaimCheck[] => {
    const item = as_fields(entry);
    if (!item) return [];
    const note = text(item.note);
    return [{ claim: text(item.claim), measured: text(item.measured), verdict: text(item.verdict), ...(note ? { note } : {}) }];
  });
  return { summary: text(f.summary), items };
}

export async function compare_listing(report: Report, ad: string, image: HeldImage | null): Promise<ListingCheck> {
  const fields = {
    mode: 'compare',
    report: build_report_digest(report),
    ad,
    ...(image ? { image: image.data, imageType: image.type } : {}),
  };
  return listing_check((await post_assistant(fields)).result);
}

export async function ask_about_report(report: Report, question: string, history: readonly ChatTurn[]): Promise<string> {
  const reply = await post_assistant({ mode: 'ask', report: build_report_digest(report), question, history });
  if (typeof reply.result !== 'string') throw new AssistantError('server');
  return reply.result;
}

const ERROR_TEXTS: Readonly<Record<string, string>> = {
  net: 'share.errNet',
  not_ready: 'ai.err.notReady',
  image_too_large: 'ai.err.image',
};

/** The message key of a failure; every other failure is the server's. */
export function assistant_error_key(error: unknown): string {
  if (error instanceof AssistantError && has_own(ERROR_TEXTS, error.code)) {
    return ERROR_TEXTS[error.code]!;
  }
  return 'ai.err.server';
}

/** The longest side a sent picture keeps; larger ones are shrunk to it. */
export const MAX_IMAGE_SIDE = 1400;
export const JPEG_QUALITY = 0.82;

/** The drawn size of a picture: only ever shrunk, to at most the longest side. */
export function sent_image_size(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(1, MAX_IMAGE_SIDE / Math.max(width, height));
  return { width: Math.round(width * scale), height: Math.round(height * scale) };
}

function decode(file: Blob): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const address = URL.createObjectURL(file);
    const picture = new Image();
    picture.onload = () => {
      URL.revokeObjectURL(address);
      resolve(picture);
    };
    picture.onerror = () => {
      URL.revokeObjectURL(address);
      reject(new Error('not a picture'));
    };
    picture.src = address;
  });
}

/** The picture as a JPEG of at most 1400 px on its longer side; rejects when it cannot be read. */
export async function reencode_image(file: Blob): Promise<HeldImage> {
  const picture = await decode(file);
  const { width, height } = sent_image_size(picture.naturalWidth, picture.naturalHeight);
  if (width < 1 || height < 1) throw new Error('empty picture');
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('no canvas');
  context.drawImage(picture, 0, 0, width, height);
  const address = canvas.toDataURL('image/jpeg', JPEG_QUALITY);
  const comma = address.indexOf(',');
  if (!address.startsWith('data:image/jpeg') || comma < 0) throw new Error('not encoded');
  return { data: address.slice(comma + 1), type: 'image/jpeg' };
}
