/*
 * Lists the commands for phones and tablets on a cable. The device readers run on the blocking
 * pool and fall back to an empty list, while the two phone tests answer fixed values.
 */
#include "androiddev/android_device.h"
#include "cable/cable_peek.h"
#include "iosdev/ios_reader.h"
#include "lib/command_groups.h"
#include "util/json_writer.h"

namespace pralix {

std::vector<Command> cable_commands(AppState& state) {
  // The bodies refer to objects inside `state` rather than to copies, so `state` must outlive the
  // last running body. Capturing these local references by reference binds to the objects they
  // name, which remain after this function returns.
  const InspectEnv& env = state.inspect;
  AdbServerWatch& adb_server = state.adb_server;
  return {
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
  };
}

}  // namespace pralix
