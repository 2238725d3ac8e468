// What the main area shows for a history entry.

import type { ReactNode } from 'react';
import { recheck_purpose } from '../check/readable_report';
import type { Report } from '../shared/report';
import { BatteryPage } from '../mac/BatteryPage';
import { OverviewPage } from '../mac/OverviewPage';
import { translate } from '../frame/i18n/translate';
import { GroupPage } from '../frame/nav/GroupPage';
import { folded_tab_labels, group_of_page, page_title, routed_page, type PageId } from '../frame/nav/nav_groups';
import type { AppSettings } from '../settings/app_settings';
import { is_assistant_entry, is_result_entry, is_test_entry, type HistoryEntry } from '../shared/history';
import { runs_on_linux } from '../shared/host_system';
import { lazy_page, type LazyPage } from './lazy_page';
import type { ViewContext } from '../shared/view_context';

// The overview group is in the first script; every other page is a chunk of its own.
const Specs = lazy_page(() => import('../mac/SpecsPage'), (m) => m.SpecsPage);
const Stability = lazy_page(() => import('../mac/StabilityPage'), (m) => m.StabilityPage);
const DeviceCheck = lazy_page(() => import('../check/flow/DeviceCheckPage'), (m) => m.DeviceCheckPage);
const HandsOnTests = lazy_page(() => import('../check/hands_on/HandsOnTestsPage'), (m) => m.HandsOnTestsPage);
const Reports = lazy_page(() => import('../check/ReportsPage'), (m) => m.ReportsPage);
const History = lazy_page(() => import('../check/HistoryPage'), (m) => m.HistoryPage);
const Security = lazy_page(() => import('../mac/SecurityPage'), (m) => m.SecurityPage);
const LocksWarranty = lazy_page(() => import('../mac/LocksWarrantyPage'), (m) => m.LocksWarrantyPage);
const Storage = lazy_page(() => import('../mac/StoragePage'), (m) => m.StoragePage);
const LargeFiles = lazy_page(() => import('../mac/LargeFilesPage'), (m) => m.LargeFilesPage);
const Apps = lazy_page(() => import('../mac/AppsPage'), (m) => m.AppsPage);
const StartupItems = lazy_page(() => import('../mac/StartupItemsPage'), (m) => m.StartupItemsPage);
const UsbDrives = lazy_page(() => import('../perf/UsbDrivesPage'), (m) => m.UsbDrivesPage);
const ThermalTest = lazy_page(() => import('../perf/ThermalTestPage'), (m) => m.ThermalTestPage);
const Stock = lazy_page(() => import('../perf/stock/StockPage'), (m) => m.StockPage);
const CableDevices = lazy_page(() => import('../cable/CableDevicesPage'), (m) => m.CableDevicesPage);
const RemoteCheck = lazy_page(() => import('../check/remote/RemoteCheckPage'), (m) => m.RemoteCheckPage);
const Assistant = lazy_page(() => import('../check/assistant/AssistantPage'), (m) => m.AssistantPage);
const Settings = lazy_page(() => import('../settings/SettingsPage'), (m) => m.SettingsPage);
const CheckFlow = lazy_page(() => import('../check/flow/CheckFlowPage'), (m) => m.CheckFlowPage);
const Result = lazy_page(() => import('../check/ResultPage'), (m) => m.ResultPage);

/** The pages outside the first script that each page id shows as a tab. */
const LAZY_TABS: Readonly<Partial<Record<PageId, Pick<LazyPage<never>, 'fetch'>>>> = {
  specs: Specs,
  crashes: Stability,
  deep: DeviceCheck,
  tests: HandsOnTests,
  reports: Reports,
  history: History,
  security: Security,
  lock: LocksWarranty,
  storage: Storage,
  large: LargeFiles,
  apps: Apps,
  startup: StartupItems,
  usb: UsbDrives,
  thermal: ThermalTest,
  stock: Stock,
  iosdev: CableDevices,
  vrdev: CableDevices,
  remote: RemoteCheck,
  assistant: Assistant,
  settings: Settings,
};

/**
 * Fetches the scripts of what opening the page shows, every tab of its group, once the pointer or
 * the focus comes to its sidebar entry: opening it from there waits for nothing, and the scripts
 * of pages never opened are not held. Answers when they are all there or failed.
 */
export function fetch_entry_pages(page: PageId): Promise<void[]> {
  const tabs = group_of_page(page)?.tabs ?? [page];
  return Promise.all(tabs.flatMap((tab) => LAZY_TABS[tab]?.fetch() ?? []));
}

/** Fetches the scripts of all pages outside the first script at once, as the tests draw any page without waiting. */
export function fetch_pages(): Promise<void[]> {
  const pages = [...Object.values(LAZY_TABS), CheckFlow, Result];
  return Promise.all(pages.map((page) => page.fetch()));
}

/** The page of each tab, given the page context. */
const PAGES: Readonly<Record<Exclude<PageId, 'settings'>, (view: ViewContext) => ReactNode>> = {
  overview: (view) => <OverviewPage {...view} />,
  battery: (view) => <BatteryPage device={view.device} deep={view.deep} mac={view.mac} />,
  specs: (view) => <Specs.Page {...view} />,
  crashes: (view) => <Stability.Page {...view} />,
  deep: (view) => <DeviceCheck.Page {...view} />,
  tests: (view) => <HandsOnTests.Page {...view} />,
  reports: (view) => <Reports.Page onOpen={view.open} />,
  history: (view) => <History.Page {...view} />,
  // The security page always heads its group page, above the locks page.
  security: (view) => <Security.Page {...view} merged />,
  lock: (view) => <LocksWarranty.Page {...view} />,
  storage: (view) => <Storage.Page {...view} />,
  large: (view) => <LargeFiles.Page {...view} />,
  apps: (view) => <Apps.Page {...view} />,
  startup: (view) => <StartupItems.Page {...view} />,
  usb: (view) => <UsbDrives.Page mac={view.mac} />,
  thermal: () => <ThermalTest.Page />,
  stock: (view) => <Stock.Page device={view.device} checks={view.checks} />,
  // Keyed apart, so moving between the two pages reads the devices afresh.
  iosdev: (view) => (
    <CableDevices.Page key="iosdev" finish={view.finish} nav={view.nav} linux={runs_on_linux(view.device)} />
  ),
  vrdev: (view) => <CableDevices.Page key="vrdev" finish={view.finish} nav={view.nav} vr />,
  remote: (view) => <RemoteCheck.Page {...view} />,
  assistant: (view) => <Assistant.Page {...view} />,
};

/** The settings page needs the root's handlers: it is no tab. */
function tab_page(page: PageId, view: ViewContext): ReactNode {
  return page === 'settings' ? null : PAGES[page](view);
}

/** What the root hands the pages besides the page context. */
export interface RootHandlers {
  settings: AppSettings;
  /** Whether the last change of the settings was stored. */
  settingsStored: boolean;
  onSettings: (settings: AppSettings) => void;
  /** Stores a finished check's report, makes it the newest and shows its result. */
  onFinish: (report: Report) => void;
  /** Moves to a history entry of its own kind, such as the assistant on one report. */
  go: (entry: HistoryEntry) => void;
}

/** A page id: alone, or as the focused tab of its group page; any id outside the groups is settings. */
function routed_content(page: PageId, view: ViewContext, { settings, settingsStored, onSettings }: RootHandlers): ReactNode {
  const routed = routed_page(page);
  const group = group_of_page(routed);
  if (!group) return <Settings.Page settings={settings} stored={settingsStored} onChange={onSettings} />;
  if (group.tabs.length === 1) return tab_page(routed, view);
  const parts = group.tabs.map((id) => {
    const fold = folded_tab_labels[id];
    return { id, page: tab_page(id, view), fold: fold === undefined ? undefined : translate(fold) };
  });
  return <GroupPage focus={routed} parts={parts} />;
}

/** The top bar's title of an entry. */
export function entry_title(entry: HistoryEntry): string {
  if (is_test_entry(entry)) return translate(`purpose.${entry.purpose}`);
  if (is_result_entry(entry)) return translate('nav.result');
  return page_title(entry.page);
}

/** A guided check shows nothing until the device is read. */
export function main_content(entry: HistoryEntry, view: ViewContext, handlers: RootHandlers): ReactNode {
  if (is_test_entry(entry)) {
    if (!view.device) return null;
    return (
      <CheckFlow.Page
        device={view.device}
        deep={view.deep}
        purpose={entry.purpose}
        reqCode={entry.reqCode}
        onFinish={handlers.onFinish}
        onCancel={() => view.nav('deep')}
      />
    );
  }
  if (is_result_entry(entry)) {
    const { report, dropped } = entry;
    return (
      <Result.Page
        report={report}
        dropped={dropped}
        onHome={() => view.nav('overview')}
        onRecheck={() => view.start(recheck_purpose(report))}
        onAi={() => handlers.go({ page: 'assistant', reportId: report.id })}
        airdrop={!runs_on_linux(view.device)}
      />
    );
  }
  if (is_assistant_entry(entry)) return <Assistant.Page {...view} preselect={entry.reportId} />;
  return routed_content(entry.page, view, handlers);
}

/** The sidebar entry marked while an entry is shown. */
export function selected_entry(entry: HistoryEntry): PageId {
  if (is_test_entry(entry)) return 'deep';
  if (is_result_entry(entry)) return 'reports';
  const routed = routed_page(entry.page);
  return group_of_page(routed)?.id ?? routed;
}
