import type {
  CrashSummary,
  DeepInfo,
  DeviceInfo,
  HardwareDetails,
  InstalledApp,
  JsonObject,
  SecurityCheck,
  StartupItem,
  StorageScan,
} from '../frame/records';
import type { PageId } from '../frame/nav/nav_groups';
import type { Purpose } from './history';
import type { Report } from './report';

/** The records read at start and on every refresh, each null until its first answer is in. */
export interface StartupRecords {
  device: DeviceInfo | null;
  checks: SecurityCheck[] | null;
  deep: DeepInfo | null;
  details: HardwareDetails | null;
  win: JsonObject | null;
  crashes: CrashSummary | null;
  apps: InstalledApp[] | null;
  startup: StartupItem[] | null;
}

export type StartupKey = keyof StartupRecords;

/** What the root hands to every page, each field as a property of the same name. */
export interface ViewContext extends StartupRecords {
  /** The start-up loads whose last answer failed: their record will not come until a refresh. */
  failed: ReadonlySet<StartupKey>;
  last: Report | null;
  scan: StorageScan | null;
  setScan: (scan: StorageScan | null) => void;
  setApps: (apps: StartupRecords['apps']) => void;
  mac: boolean;
  mobile: boolean;
  nav: (page: PageId) => void;
  open: (report: Report) => void;
  /** Stores a new report, makes it the newest and shows its result. */
  finish: (report: Report) => void;
  start: (purpose: Purpose, reqCode?: string) => void;
}
