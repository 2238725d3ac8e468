import type { LiveStats, StorageScan } from '../records';
import type { Purpose } from './history';
import type { LiveSample } from './live_samples';
import type { Report } from '../../check/report';
import type { StartupKey, StartupRecords } from './use_startup_records';

/** What the root hands to every page, each field as a property of the same name. */
export interface ViewContext extends StartupRecords {
  /** The start-up loads whose last answer failed: their record will not come until a refresh. */
  failed: ReadonlySet<StartupKey>;
  live: LiveStats | null;
  hist: readonly LiveSample[];
  last: Report | null;
  scan: StorageScan | null;
  setScan: (scan: StorageScan | null) => void;
  setApps: (apps: StartupRecords['apps']) => void;
  mac: boolean;
  mobile: boolean;
  nav: (page: string) => void;
  open: (report: Report) => void;
  /** Stores a new report, makes it the newest and shows its result. */
  finish: (report: Report) => void;
  start: (purpose: Purpose, reqCode?: string) => void;
}
