// What the main area shows for a history entry.

import type { ReactNode } from 'react';
import { CableDevicesPage } from '../../cable/CableDevicesPage';
import { CheckFlowPage } from '../../check/flow/CheckFlowPage';
import { DeviceCheckPage } from '../../check/flow/DeviceCheckPage';
import { HandsOnTestsPage } from '../../check/hands_on/HandsOnTestsPage';
import { HistoryPage } from '../../check/HistoryPage';
import { recheck_purpose } from '../../check/readable_report';
import type { Report } from '../../check/report';
import { AssistantPage } from '../../check/assistant/AssistantPage';
import { RemoteCheckPage } from '../../check/remote/RemoteCheckPage';
import { ReportsPage } from '../../check/ReportsPage';
import { ResultPage } from '../../check/ResultPage';
import { AppsPage } from '../../mac/AppsPage';
import { BatteryPage } from '../../mac/BatteryPage';
import { LargeFilesPage } from '../../mac/LargeFilesPage';
import { LocksWarrantyPage } from '../../mac/LocksWarrantyPage';
import { SecurityPage } from '../../mac/SecurityPage';
import { StartupItemsPage } from '../../mac/StartupItemsPage';
import { StoragePage } from '../../mac/StoragePage';
import { StockPage } from '../../perf/stock/StockPage';
import { ThermalTestPage } from '../../perf/ThermalTestPage';
import { UsbDrivesPage } from '../../perf/UsbDrivesPage';
import { OverviewPage } from '../../mac/OverviewPage';
import { SpecsPage } from '../../mac/SpecsPage';
import { StabilityPage } from '../../mac/StabilityPage';
import { translate } from '../i18n/translate';
import { GroupPage } from '../nav/GroupPage';
import { folded_tab_labels, group_of_page, page_title, routed_page } from '../nav/nav_groups';
import type { AppSettings } from '../settings/app_settings';
import { SettingsPage } from '../settings/SettingsPage';
import { is_assistant_entry, is_result_entry, is_test_entry, type HistoryEntry } from './history';
import { PendingPage } from './PendingPage';
import type { ViewContext } from './view_context';

/** The heading key of each page that is still to come. */
const PENDING_TITLES: Readonly<Record<string, string>> = {
  overview: 'nav.overview',
  deep: 'nav.deep',
  tests: 'nav.tests',
  specs: 'det.title',
  security: 'secp.title',
  lock: 'nav.lock',
  storage: 'sto.title',
  large: 'nav.large',
  apps: 'nav.apps',
  usb: 'nav.usb',
  crashes: 'nav.crashes',
  startup: 'nav.startup',
  thermal: 'nav.thermal',
};

/** The pages built so far, each given the page context. */
const PAGES: Readonly<Record<string, (view: ViewContext) => ReactNode>> = {
  overview: (view) => <OverviewPage {...view} />,
  battery: (view) => <BatteryPage device={view.device} deep={view.deep} mac={view.mac} />,
  specs: (view) => <SpecsPage {...view} />,
  crashes: (view) => <StabilityPage {...view} />,
  deep: (view) => <DeviceCheckPage {...view} />,
  tests: (view) => <HandsOnTestsPage {...view} />,
  reports: (view) => <ReportsPage onOpen={view.open} />,
  history: (view) => <HistoryPage {...view} />,
  // The security page always heads its group page, above the locks page.
  security: (view) => <SecurityPage {...view} merged />,
  lock: (view) => <LocksWarrantyPage {...view} />,
  storage: (view) => <StoragePage {...view} />,
  large: (view) => <LargeFilesPage {...view} />,
  apps: (view) => <AppsPage {...view} />,
  startup: (view) => <StartupItemsPage {...view} />,
  usb: (view) => <UsbDrivesPage mac={view.mac} />,
  thermal: () => <ThermalTestPage />,
  stock: (view) => <StockPage device={view.device} checks={view.checks} />,
  // Keyed apart, so moving between the two pages reads the devices afresh.
  iosdev: (view) => <CableDevicesPage key="iosdev" open={view.open} nav={view.nav} />,
  vrdev: (view) => <CableDevicesPage key="vrdev" open={view.open} nav={view.nav} vr />,
  remote: (view) => <RemoteCheckPage {...view} />,
  assistant: (view) => <AssistantPage {...view} />,
};

function tab_page(page: string, view: ViewContext): ReactNode {
  const built = PAGES[page];
  return built ? built(view) : <PendingPage title={translate(PENDING_TITLES[page] ?? page)} />;
}

/** What the root hands the pages besides the page context. */
export interface RootHandlers {
  settings: AppSettings;
  onSettings: (settings: AppSettings) => void;
  /** Stores a finished check's report, makes it the newest and shows its result. */
  onFinish: (report: Report) => void;
  /** Moves to a history entry of its own kind, such as the assistant on one report. */
  go: (entry: HistoryEntry) => void;
}

/** A page id: alone, or as the focused tab of its group page; any id outside the groups is settings. */
function routed_content(page: string, view: ViewContext, { settings, onSettings }: RootHandlers): ReactNode {
  const routed = routed_page(page);
  const group = group_of_page(routed);
  if (!group) return <SettingsPage settings={settings} onChange={onSettings} />;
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
      <CheckFlowPage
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
      <ResultPage
        report={report}
        dropped={dropped}
        onHome={() => view.nav('overview')}
        onRecheck={() => view.start(recheck_purpose(report))}
        onAi={() => handlers.go({ page: 'assistant', reportId: report.id })}
      />
    );
  }
  if (is_assistant_entry(entry)) return <AssistantPage {...view} preselect={entry.reportId} />;
  return routed_content(entry.page, view, handlers);
}

/** The sidebar entry marked while an entry is shown. */
export function selected_entry(entry: HistoryEntry): string {
  if (is_test_entry(entry)) return 'deep';
  if (is_result_entry(entry)) return 'reports';
  const routed = routed_page(entry.page);
  return group_of_page(routed)?.id ?? routed;
}
