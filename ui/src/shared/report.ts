// The record of one finished check, as it is stored on this machine and read by every page that
// shows, shares or discusses reports.

import type {
  BenchmarkResult,
  CrashSummary,
  DeepInfo,
  DeviceInfo,
  HardwareDetails,
  JsonObject,
  NetSpeedResult,
  SecurityCheck,
  SoftwareUpdates,
} from '../frame/records';
import type { TextKey } from '../frame/i18n/en';

/**
 * The hardware sheet when it could not be read: storage unknown, every optional test asked. A
 * check stores it then, and phone reports carry it too.
 */
export const FALLBACK_DETAILS: HardwareDetails = {
  sections: [],
  disk_health: 'unknown',
  disk_health_detail: '',
  driver_issues: [],
  has_camera: true,
  has_mic: true,
  has_speaker: true,
};

/** A phone, tablet or headset read by cable, rather than a computer. */
export const is_phone_report = (report: Pick<ReportDraft, 'device'>): boolean =>
  report.device.platform === 'ios' || report.device.platform === 'android';

/** "quick" is never written; stored reports may still carry it. */
export type Purpose = 'deep' | 'buy' | 'sell' | 'quick';

export type TestOutcome = 'pass' | 'fail' | 'skip' | 'absent';

export type Grade = 'A' | 'B' | 'C' | 'D';

/** What a deduction says: a text of the "iss." family, so that none is shown as its raw key. */
export type DeductionKey = Extract<TextKey, `iss.${string}`>;
/** A warning beside the score: a text of the "res." family. */
export type AlertKey = Extract<TextKey, `res.${string}`>;

/** One lost share of the score; `vars` fill the placeholders of the key's text. */
export interface Deduction {
  key: DeductionKey;
  vars?: Record<string, string>;
  points: number;
}

export interface ScoreResult {
  score: number;
  grade: Grade;
  deductions: Deduction[];
  alerts: AlertKey[];
}

export interface ShareLink {
  id: string;
  url: string;
  expiresAt: string;
}

/** What scoring reads of a report that is still being assembled. */
export interface ReportDraft {
  purpose: Purpose;
  device: DeviceInfo;
  details: HardwareDetails;
  checks: SecurityCheck[];
  /** Test id → answer, in answer order. */
  manual: Record<string, TestOutcome>;
  /** Facts of other platforms; scoring reads nothing of them. */
  win?: JsonObject | null;
  crashes?: CrashSummary | null;
}

// Fields in the order the check flow writes them; an absent optional field is not stored at all.
export interface Report extends ReportDraft, ScoreResult {
  id: string;
  createdAt: string;
  win: JsonObject | null;
  crashes: CrashSummary | null;
  software?: SoftwareUpdates;
  deep?: DeepInfo;
  bench?: BenchmarkResult;
  net?: NetSpeedResult | null;
  reqCode?: string;
  share?: ShareLink;
  reqSentUrl?: string;
  /** The clean-up checklist of older selling checks: read, never written. */
  sell?: { done: unknown[]; total: number };
}
