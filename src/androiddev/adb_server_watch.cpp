/*
 * Decides whether the adb server is Pralix's to end, and ends it at quit. The evidence is gathered
 * just before a tool run and kept in the watch, which the quit step reads later. Both run the
 * server coroutines to completion, blocking the caller.
 */
#include "androiddev/adb_server_watch.h"

#include <system_error>

#include "androiddev/adb_server.h"
#include "devicelink/run.h"

namespace pralix {

std::optional<std::string> adb_server_long_list(const InspectEnv& env) {
  if (!env.adb_server_port) return std::nullopt;
  try {
    return devicelink::run_to_completion(
        adb_server_devices(*env.adb_server_port, env.adb_server_limit));
  } catch (const std::system_error&) {
    return std::nullopt;  // the private run-time could not be built
  }
}

void watch_tool_run(const InspectEnv& env, AdbServerWatch& watch) {
  // The order matters: once the watch is set, the server is not asked again.
  if (!watch.started_by_pralix() && !adb_server_long_list(env)) watch.tool_runs_without_server();
}

void end_started_adb_server(const InspectEnv& env, const AdbServerWatch& watch) {
  if (!watch.started_by_pralix() || !env.adb_server_port) return;
  const std::uint16_t port = *env.adb_server_port;
  const auto ask_then_end = [port]() -> asio::awaitable<bool> {
    const auto deadline = std::chrono::steady_clock::now() + kAdbQuitLimit;
    const auto left = [&] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
    };
    // The list is asked first, so a server that gives none gets no kill request. left() is taken
    // anew for each: after a list that took 1,500 ms, the kill has 500 ms.
    if (!co_await adb_server_devices(port, left())) co_return false;
    co_return co_await adb_server_kill(port, left());
  };
  try {
    (void)devicelink::run_to_completion(ask_then_end());
  } catch (const std::system_error&) {
    // The private run-time could not be built: the server is left running.
  }
}

}  // namespace pralix
