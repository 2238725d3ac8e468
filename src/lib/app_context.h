#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lib/assets.h"
#include "lib/permissions.h"

namespace pralix {

struct PackageInfo {
  std::string name;
  std::string version;
  std::string identifier;
  std::string description;
  std::string authors;
};

struct WindowConfig {
  std::string label;
  std::string page;  // the embedded page the window shows
  std::string title;
  int width = 0, height = 0;          // inner size at start, logical pixels
  int min_width = 0, min_height = 0;  // no maximum
  bool fullscreen = false;
  bool resizable = true;
};

// Raw RGBA pixels, row by row.
struct WindowIcon {
  int width = 0, height = 0;
  std::span<const std::uint8_t> rgba;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string public_key;  // base64 of a minisign public-key file
  std::string windows_install_mode;
};

// Everything that configures the application, fixed at build time.
struct AppContext {
  PackageInfo package;
  WindowConfig window;
  WindowIcon icon;
  UpdaterConfig updater;
  Permissions permissions;
  const AssetTable* assets = nullptr;
  std::string scheme;  // the application URL scheme the page is served under
  std::string host;    // its one host
};

// The context around the given embedded files and window icon. Throws std::invalid_argument
// when a fixed setting is malformed.
AppContext make_app_context(const AssetTable& assets, WindowIcon icon);

// The application's context, around the files embedded in this executable.
AppContext build_app_context();

// The origin of the application's own pages, "pralix://localhost".
std::string own_origin(const AppContext& context);

// True when the address is a page of the application's own origin (nothing else counts:
// another host, a port, user information or another scheme make it foreign).
bool is_own_origin(const AppContext& context, std::string_view url);

}  // namespace pralix
