// The program's window, with its embedded page and its commands, driven over standard input by
// a bench script (scripts/bench-inventory). Each line read is a JSON object {"js": BODY}: BODY
// runs in the page as the body of an async function, and one JSON line answers it:
//   {"ok": true, "value": VALUE, "web_ns": N, "wall_ms": M}
//   {"ok": false, "error": TEXT, ...}    (the figures too, when the body ran)
// where N is the processor time the web process (all its threads) spent from the moment the
// body was handed to the page until its promise settled, and M the time that took. The first
// line written, {"ready": true}, says that the page has loaded. The program ends when its input
// does.
//   page_driver DATA_FOLDER CACHE_FOLDER

#include <dirent.h>
#include <jsc/jsc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "lib/app_commands.h"
#include "lib/app_context.h"
#include "lib/bridge_key.h"
#include "lib/bridge_script.h"
#include "lib/run_app.h"
#include "shell/shell_engine_linux.h"
#include "shell/shell_linux.h"

namespace {

using nlohmann::json;
using namespace pralix;

// The web process among this process's children: WebKit names it so.
pid_t web_process() {
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  pid_t found = 0;
  while (dirent* entry = readdir(proc)) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto after_name = text.rfind(')');
    const auto name_at = text.find('(');
    if (after_name == std::string::npos || name_at == std::string::npos) continue;
    const std::string name = text.substr(name_at + 1, after_name - name_at - 1);
    if (name == "WebKitWebProces" && std::stol(text.substr(after_name + 4)) == getpid()) {
      found = std::stoi(pid);
      break;
    }
  }
  closedir(proc);
  return found;
}

// Nanoseconds on a processor of every thread of the process, from the scheduler's own count.
long long processor_ns(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (!folder) return -1;
  long long total = 0;
  while (dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
    long long on_cpu = 0;
    if (schedstat >> on_cpu) total += on_cpu;
  }
  closedir(folder);
  return total;
}

struct Driver {
  std::unique_ptr<LinuxShell> shell;
  pid_t web = 0;
  bool busy = false;
  std::string pending;  // input read but not yet a whole line
};

struct Call {
  Driver* driver;
  long long web_before;
  std::chrono::steady_clock::time_point began;
};

void answer(json line) {
  std::cout << line.dump() << std::endl;
}

void run_line(Driver& driver, const std::string& line) {
  const json request = json::parse(line, nullptr, false);
  if (!request.is_object() || !request.contains("js") || !request["js"].is_string()) {
    answer({{"ok", false}, {"error", "a line must be {\"js\": BODY}"}});
    return;
  }
  if (driver.web == 0) driver.web = web_process();
  driver.busy = true;
  auto* call = new Call{&driver, processor_ns(driver.web), std::chrono::steady_clock::now()};
  const std::string body = request["js"];
  webkit_web_view_call_async_javascript_function(
      driver.shell->web_view(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        const long long web_after = processor_ns(call->driver->web);
        const double wall_ms = std::chrono::duration<double, std::milli>(
                                   std::chrono::steady_clock::now() - call->began)
                                   .count();
        json line = {{"web_ns", web_after - call->web_before}, {"wall_ms", wall_ms}};
        if (value) {
          gchar* text = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
          line["ok"] = true;
          line["value"] = text ? json::parse(text, nullptr, false) : json();
          g_free(text);
          g_object_unref(value);
        } else {
          line["ok"] = false;
          line["error"] = error ? error->message : "unknown error";
          g_clear_error(&error);
        }
        answer(line);
        call->driver->busy = false;
      },
      call);
}

// Reads what standard input holds and runs each whole line, one at a time; the end of the input
// ends the program once the line running has answered.
gboolean on_input(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& driver = *static_cast<Driver*>(data);
  char buffer[65536];
  gsize got = 0;
  const GIOStatus status = g_io_channel_read_chars(channel, buffer, sizeof buffer, &got, nullptr);
  driver.pending.append(buffer, got);
  for (std::size_t end; (end = driver.pending.find('\n')) != std::string::npos;) {
    const std::string line = driver.pending.substr(0, end);
    driver.pending.erase(0, end + 1);
    while (driver.busy) g_main_context_iteration(nullptr, TRUE);
    run_line(driver, line);
  }
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
    while (driver.busy) g_main_context_iteration(nullptr, TRUE);
    gtk_window_close(driver.shell->window());
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: page_driver DATA_FOLDER CACHE_FOLDER\n", stderr);
    return 2;
  }
  set_script_engine_options();
  prepare_process();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs("page_driver needs a display (run it under xvfb-run)\n", stderr);
    return 1;
  }
  ShellSetup setup;
  setup.bridge_key = *bridge_key();
  setup.page_scripts = {bridge_script(setup.bridge_key, BridgeTransport::MessageHandler),
                        opener_script()};
  const std::shared_ptr<AppState> state = std::make_shared<AppState>();
  setup.state = state;
  // The pages poll for plugged devices: the bench reaches neither a bridge tool, whose run would
  // start its server, nor the device daemon.
  state->inspect.adb_variables.clear();
  state->inspect.adb_server_port.reset();
  state->inspect.usbmuxd_socket.clear();
  setup.commands = std::make_unique<CommandTable>(build_command_table(state));
  Driver driver;
  driver.shell = std::make_unique<LinuxShell>(
      std::move(setup), build_app_context(), ShellPlaces{argv[1], argv[2]},
      ShellServices{[](const std::string&) { return false; }});
  while (webkit_web_view_is_loading(driver.shell->web_view())) {
    g_main_context_iteration(nullptr, TRUE);
  }
  answer({{"ready", true}});
  GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
  g_io_channel_set_encoding(input, nullptr, nullptr);
  g_io_channel_set_flags(input, G_IO_FLAG_NONBLOCK, nullptr);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, &driver);
  driver.shell->run();
  g_io_channel_unref(input);
  driver.shell.reset();
  end_app_work(*state);
  return 0;
}
