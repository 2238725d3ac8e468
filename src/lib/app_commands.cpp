#include "lib/app_commands.h"

#include "androiddev/android_device.h"
#include "bench/benchmark.h"
#include "cable/cable_peek.h"
#include "crashes/system_crashes.h"
#include "deep/deep_info.h"
#include "device/battery_sample.h"
#include "device/chip_board.h"
#include "device/device_info.h"
#include "device/fan_readings.h"
#include "device/hardware_details.h"
#include "device/installed_apps.h"
#include "device/machine_ids.h"
#include "device/security_checks.h"
#include "device/software_updates.h"
#include "device/startup_items.h"
#include "iosdev/ios_reader.h"
#include "lib/open_system.h"
#include "lib/reveal_file.h"
#include "lib/save_to_downloads.h"
#include "lib/share_airdrop.h"
#include "platform/main_thread.h"
#include "stockusb/usb_stock.h"
#include "storage/storage_scan.h"
#include "stress/stress.h"
#include "usb/usb_speed.h"
#include "usb/usb_verify.h"
#include "usb/usb_volume.h"
#include "util/json_writer.h"
#include "util/spawn.h"

namespace pralix {

namespace {

// A command without arguments whose body runs on the blocking pool.
Command pool_command(std::string_view name, std::function<std::string()> body,
                     std::string fallback) {
  return {name,
          Mode::TaskPool,
          {},
          [body = std::move(body)](const Args&) { return body(); },
          std::move(fallback)};
}

}  // namespace

CommandTable build_command_table(std::shared_ptr<AppState> state) {
  std::vector<Command> commands = build_command_table(*state).commands();
  return CommandTable(std::move(commands), std::move(state));
}

CommandTable build_command_table(AppState& state) {
  const Opener& opener = state.opener;
  const InspectEnv& env = state.inspect;
  const std::string null = to_json(nullptr);
  const std::shared_ptr<UsbVerifyState> verify = state.usb_verify;
  AdbServerWatch& adb_server = state.adb_server;
  return CommandTable({
      {"live_stats",
       Mode::Inline,
       {},
       [&state](const Args&) { return to_json(state.live.sample()); },
       to_json(LiveStats{})},
      {"open_system",
       Mode::Inline,
       {{"target", ArgKind::Text}},
       [&opener](const Args& a) { return to_json(open_system(a.text(0), opener)); },
       "false"},
      {"reveal_file",
       Mode::Inline,
       {{"path", ArgKind::Text}},
       [&opener](const Args& a) { return to_json(reveal_file(a.text(0), opener)); },
       "false"},
      {"save_to_downloads",
       Mode::Inline,
       {{"name", ArgKind::Text}, {"content", ArgKind::Text}},
       [](const Args& a) { return to_json(save_to_downloads(a.text(0), a.text(1))); },
       "null"},
      {"share_airdrop",
       Mode::Inline,
       {{"url", ArgKind::Text}},
       [](const Args& a) {
         return to_json(share_airdrop(a.text(0), platform::run_on_main_thread));
       },
       "false"},
      pool_command(
          "this_ids", [&env] { return to_json(device_ids_to_value(read_this_ids(env))); }, null),
      pool_command(
          "full_serial", [&env] { return to_json(mac_model_and_serial(env).serial); }, null),
      pool_command(
          "cpuz_info", [&env] { return to_json(read_cpuz_info(env)); }, to_json(ChipBoardInfo{})),
      pool_command(
          "fan_speeds", [&env] { return to_json(read_fan_speeds(env)); }, null),
      // Samples that only other platforms of the product give.
      pool_command(
          "gpu_sample", [null] { return null; }, null),
      pool_command(
          "win_extra", [null] { return null; }, null),
      pool_command(
          "battery_sample", [&env] { return to_json(read_battery_sample(env)); }, null),
      pool_command(
          "system_crashes", [&env] { return to_json(system_crashes(env)); },
          to_json(CrashSummary{})),
      pool_command(
          "startup_items", [&env] { return to_json(read_startup_items(env)); }, "[]"),
      pool_command(
          "list_apps", [&env] { return to_json(read_installed_apps(env)); }, "[]"),
      pool_command(
          "device_info", [&env] { return to_json(read_device_info(env)); }, to_json(DeviceInfo{})),
      pool_command(
          "security_checks", [&env] { return to_json(read_security_checks(env)); }, "[]"),
      pool_command(
          "hardware_details", [&env] { return to_json(read_hardware_details(env)); },
          to_json(HardwareDetails{})),
      pool_command(
          "deep_info", [&env] { return to_json(read_deep_info(env)); }, to_json(DeepInfo{})),
      pool_command(
          "storage_scan", [&env] { return to_json(read_storage_scan(env)); },
          to_json(StorageScan{})),
      pool_command(
          "software_updates", [&env] { return to_json(read_software_updates(env)); },
          to_json(SoftwareUpdates{})),
      pool_command(
          "run_benchmarks", [] { return to_json(run_benchmark_suite(default_benchmark_plan())); },
          to_json(BenchmarkResult{})),
      {"stress_cpu",
       Mode::TaskPool,
       {{"secs", ArgKind::U64}},
       [](const Args& a) { return to_json(run_cpu_stress(a.u64(0))); },
       "[]"},
      pool_command(
          "usb_list", [&env] { return to_json(list_volumes(env)); }, "[]"),
      {"usb_speed",
       Mode::TaskPool,
       {{"mount", ArgKind::Text}},
       [&env](const Args& a) { return to_json(measure_usb_speed(env, a.text(0))); },
       to_json(usb_speed_error("io"))},
      {"usb_stock_add",
       Mode::TaskPool,
       {{"key", ArgKind::Text}, {"header", ArgKind::Text}, {"row", ArgKind::Text}},
       [&env](const Args& a) {
         return to_json(append_stock_row(env, a.text(0), a.text(1), a.text(2)));
       },
       null},
      pool_command(
          "usb_stock_file", [&env] { return to_json(locate_stock_csv(env)); }, null),
      {"usb_verify_start",
       Mode::Inline,
       {{"mount", ArgKind::Text}, {"maxGb", ArgKind::U64}},
       [&env, verify](const Args& a) {
         return to_json(verify_start(env, verify, a.text(0), a.u64(1)));
       },
       "false"},
      {"usb_verify_status",
       Mode::Inline,
       {},
       [verify](const Args&) { return to_json(verify->snapshot()); },
       to_json(UsbVerifyStatus{})},
      {"usb_verify_cancel",
       Mode::Inline,
       {},
       [verify, null](const Args&) {
         verify->cancel();
         return null;
       },
       null},
      pool_command(
          "ios_devices", [&env] { return to_json(read_ios_devices(env)); }, "[]"),
      pool_command(
          "android_devices",
          [&env, &adb_server] { return to_json(read_android_devices(env, adb_server)); }, "[]"),
      pool_command(
          "cable_peek",
          [&env, &adb_server] { return to_json(peek_cable_devices(env, adb_server)); }, "[]"),
      // The phone build's key and vibration tests; a desktop has neither.
      {"phone_keys",
       Mode::Task,
       {{"action", ArgKind::Text}},
       [](const Args&) { return "[]"; },
       "[]"},
      {"phone_vibrate", Mode::Task, {}, [](const Args&) { return "false"; }, "false"},
  });
}

void end_app_work(AppState& state) {
  end_running_children();
  end_verify_test(*state.usb_verify, kVerifyQuitWait);
  end_started_adb_server(state.inspect, state.adb_server);
}

}  // namespace pralix
