/*
 * Lists the commands that read this machine, run its benchmark and load its processor. Each entry
 * ties a name to a reader and turns the reader's result into JSON text, and all of them run on the
 * blocking pool, so a slow reading does not hold up the calling thread. The readers share nothing
 * here but the inspection environment. The fallback beside each body is what the page receives if
 * that body throws.
 */
#include "bench/benchmark.h"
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
#include "lib/command_groups.h"
#include "storage/storage_scan.h"
#include "stress/stress.h"
#include "util/json_writer.h"

namespace pralix {

// The bodies refer to the caller's `env` and run long after this function has returned, so `env`
// must outlive them; a temporary must not be passed.
std::vector<Command> inspection_commands(const InspectEnv& env) {
  // JSON text, not a null pointer. It serves both as a fallback and, copied into two of the
  // bodies, as their fixed answer.
  const std::string null = to_json(nullptr);
  // A fallback should have the same shape as the normal result: "[]" for lists, a
  // default-constructed value for records, null where the page may get no value. A new entry
  // without arguments can use pool_command; one with arguments must be written out with its
  // argument list, as stress_cpu is.
  return {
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
  };
}

}  // namespace pralix
