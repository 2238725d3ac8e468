#include <gio/gio.h>

#include <filesystem>
#include <vector>

#include "platform/opener.h"
#include "util/spawn.h"

namespace pralix {
namespace {

// The Mac's settings panes; no handler on this desktop understands their addresses.
constexpr std::string_view kSettingsPaneScheme = "x-apple.systempreferences:";

// Room for a file manager started on demand by the bus before it answers.
constexpr int kShowItemsTimeoutMs = 10'000;

// Runs the program with the arguments as they are (no shell), sharing this process's
// environment and standard streams, and waits for it.
bool run_and_wait(const std::string& program, const std::vector<std::string>& args) {
  return spawn_and_collect({.program = program,
                            .args = args,
                            .in = Stream::Inherit,
                            .out = Stream::Inherit,
                            .err = Stream::Inherit})
      .succeeded();
}

// Asks the file manager on the session bus to show the file selected.
bool show_items(const std::string& path) {
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (address == nullptr) {
    g_error_free(error);
    return false;
  }
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  g_free(address);
  if (bus == nullptr) {
    g_error_free(error);
    return false;
  }

  std::error_code ec;
  const auto absolute = std::filesystem::absolute(path, ec);
  gchar* uri = ec ? nullptr : g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
  bool shown = false;
  if (uri != nullptr) {
    const gchar* uris[] = {uri, nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs, nullptr, &error);
    shown = reply != nullptr;
    if (reply != nullptr) g_variant_unref(reply);
    g_clear_error(&error);
    g_free(uri);
  }
  g_dbus_connection_close_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
  return shown;
}

// The folder that holds the path, read from the path's text alone.
std::string containing_folder(const std::string& path) {
  std::filesystem::path p = std::filesystem::path(path).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();  // a trailing "/"
  const auto parent = p.parent_path();
  return parent.empty() ? "." : parent.string();
}

}  // namespace

Opener::Opener() : program_("xdg-open") {}

Opener::Opener(std::string program) : program_(std::move(program)) {}

bool Opener::open(const std::string& target) const {
  if (target.starts_with(kSettingsPaneScheme)) return false;
  return run_and_wait(program_, {target});
}

bool Opener::reveal(const std::string& path) const {
  return show_items(path) || run_and_wait(program_, {containing_folder(path)});
}

}  // namespace pralix
