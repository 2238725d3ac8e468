import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { set_language } from '../frame/i18n/translate';
import * as native from '../frame/native_calls';
import { Sidebar } from '../frame/nav/Sidebar';
import { nav_groups, type PageId } from '../frame/nav/nav_groups';
import type { CableDevice, StorageScan } from '../frame/records';
import { load_settings, save_settings, type AppSettings } from '../settings/app_settings';
import { use_theme } from '../frame/theme/use_theme';
import { check_for_update } from '../frame/updater';
import { sidebar_badges } from './badges';
import {
  can_go_back,
  can_go_forward,
  current_entry,
  first_history,
  go_back,
  go_forward,
  go_to,
  type HistoryEntry,
} from '../shared/history';
import { LiveContext, live_store } from '../shared/live_store';
import { NewDeviceToast } from './NewDeviceToast';
import { is_mac_agent, is_mobile_agent } from './platform';
import { plug_step } from './plug_watch';
import { entry_title, fetch_entry_pages, main_content, selected_entry } from './routes';
import type { Report } from '../shared/report';
import { save_report } from '../shared/report_store';
import { newest_stored_report } from '../shared/stored_reports';
import { TopBar } from './TopBar';
import { use_poll } from '../shared/use_poll';
import { use_startup_records } from './use_startup_records';
import type { ViewContext } from '../shared/view_context';

const LIVE_EVERY_MS = 2000;
const PLUG_EVERY_MS = 4000;
const NOTICE_MS = 15_000;

/** The settings as stored, with their language applied before the first frame is drawn. */
function initial_settings(): AppSettings {
  const settings = load_settings();
  set_language(settings.lang);
  return settings;
}

/** The settings, polls, the records read at start and the page history; the frame around the pages. */
export function AppRoot() {
  const [settings, setSettings] = useState(initial_settings);
  const [settingsStored, setSettingsStored] = useState(true);
  const [history, setHistory] = useState(first_history);
  const { records, failed, put, refresh } = use_startup_records();
  const [scan, setScan] = useState<StorageScan | null>(null);
  const [last, setLast] = useState(newest_stored_report);
  // Fed by the live poll without a render of the root: only what shows live figures reads it.
  const [live] = useState(live_store);
  const [updateVersion, setUpdateVersion] = useState<string | null>(null);
  const [notice, setNotice] = useState<CableDevice | null>(null);
  const plugged = useRef<ReadonlySet<string> | null>(null);

  use_theme(settings.theme);

  const polling = !is_mobile_agent();
  use_poll(native.live_stats, LIVE_EVERY_MS, live.put, polling);
  use_poll(
    native.cable_peek,
    PLUG_EVERY_MS,
    (devices) => {
      const step = plug_step(plugged.current, devices);
      plugged.current = step.ids;
      if (step.announce) setNotice(step.announce);
    },
    polling,
  );

  useEffect(() => {
    let mounted = true;
    check_for_update().then((offer) => mounted && setUpdateVersion(offer?.version ?? null));
    return () => {
      mounted = false;
    };
  }, []);

  useEffect(() => {
    if (!notice) return undefined;
    const timer = setTimeout(() => setNotice(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  const go = useCallback((entry: HistoryEntry) => setHistory((old) => go_to(old, entry)), []);
  const nav = useCallback((page: PageId) => go({ page }), [go]);
  const open = useCallback((report: Report) => go({ page: 'result', report }), [go]);
  const back = useCallback(() => setHistory(go_back), []);
  const forward = useCallback(() => setHistory(go_forward), []);
  const open_settings = useCallback(() => nav('settings'), [nav]);
  const finish_report = (report: Report) => {
    const { dropped } = save_report(report);
    setLast(report);
    go({ page: 'result', report, dropped });
  };

  const change_settings = (next: AppSettings) => {
    set_language(next.lang);
    setSettingsStored(save_settings(next));
    setSettings(next);
  };

  const { device } = records;
  // Kept between the root's renders (a new device's notice, say), so that the sidebar is not drawn
  // again with each of them.
  const badges = useMemo(
    () => sidebar_badges(records.crashes, records.checks, device),
    [records.crashes, records.checks, device],
  );
  const mac = device ? device.platform === 'macos' : is_mac_agent();
  const mobile = !mac && (device ? device.platform === 'android' || device.platform === 'ios' : is_mobile_agent());
  const view: ViewContext = {
    ...records,
    failed,
    last,
    scan,
    setScan,
    setApps: (apps) => put('apps', apps),
    mac,
    mobile,
    nav,
    open,
    finish: finish_report,
    // A check that answers no buyer's request carries no request code at all.
    start: (purpose, reqCode) =>
      go(reqCode === undefined ? { page: 'test', purpose } : { page: 'test', purpose, reqCode }),
  };

  const entry = current_entry(history);
  return (
    <LiveContext value={live}>
      <div className={`app shell ${mac ? 'mac' : 'win'}${mobile ? ' mobile' : ''}`}>
        {/* Keyed by the language, as the top bar: its labels change with it. */}
        <Sidebar
          key={settings.lang}
          sections={nav_groups}
          selected={selected_entry(entry)}
          navigate={nav}
          preload={fetch_entry_pages}
          badges={badges}
          last={last}
          open={open}
        />
        <div className="mainw">
          {/* Keyed by the language: the bar's own labels change with it, not only its title. */}
          <TopBar
            key={settings.lang}
            title={entry_title(entry)}
            canBack={can_go_back(history)}
            canForward={can_go_forward(history)}
            updateVersion={updateVersion}
            onBack={back}
            onForward={forward}
            onRefresh={refresh}
            onSettings={open_settings}
          />
          <main className="content" key={`${settings.lang}-${history.index}`}>
            {main_content(entry, view, { settings, settingsStored, onSettings: change_settings, onFinish: finish_report, go })}
          </main>
        </div>
        {notice && (
          <NewDeviceToast
            device={notice}
            onView={(page) => {
              setNotice(null);
              nav(page);
            }}
            onClose={() => setNotice(null)}
          />
        )}
      </div>
    </LiveContext>
  );
}
