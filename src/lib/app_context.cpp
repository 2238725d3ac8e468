/*
 * Fills the application's fixed settings, checks them, and tells the application's own addresses
 * from foreign ones. The checks run after all fields are set, so a malformed setting throws before
 * a caller gets a context.
 */
#include "lib/app_context.h"

#include <stdexcept>

namespace pralix {
namespace {

void require(bool ok, const char* what) {
  if (!ok) throw std::invalid_argument(what);
}

}  // namespace

AppContext make_app_context(const AssetTable& assets, WindowIcon icon) {
  AppContext c;
  c.package = {"Pralix", PRALIX_VERSION, "com.pralix.app", "Pralix – kiểm tra máy", "Pralix"};
  c.window = {.label = "main",
              .page = "index.html",
              .title = c.package.name,
              .width = 1100,
              .height = 720,
              .min_width = 900,
              .min_height = 600};
  c.icon = icon;
  c.updater = {{PRALIX_UPDATE_ENDPOINT}, PRALIX_UPDATER_PUBLIC_KEY, "passive"};
  c.permissions = main_window_permissions();
  // Only the address is kept, so the table must outlive the context; the icon's pixels are
  // likewise a borrowed span.
  c.assets = &assets;
  c.scheme = "pralix";
  c.host = "localhost";

  // Four bytes a pixel: 32 * 32 * 4 = 4096 bytes.
  require(icon.width == 32 && icon.height == 32 && icon.rgba.size() == 32 * 32 * 4,
          "the window icon is not 32 x 32 RGBA");
  for (const std::string& endpoint : c.updater.endpoints) {
    require(endpoint.starts_with("https://") && endpoint.ends_with("/latest.json"),
            "the update endpoint is not an HTTPS address of latest.json");
  }
  require(c.updater.public_key.size() == 152, "the updater's public key is not 152 characters");
  for (const UrlScope& scope : c.permissions.scopes) {
    for (const std::string& pattern : scope.allow) {
      require(!pattern.empty() && pattern.find(':') != std::string::npos,
              "an address pattern of the opener names no scheme");
    }
  }
  return c;
}

std::string own_origin(const AppContext& context) {
  return context.scheme + "://" + context.host;
}

bool is_own_origin(const AppContext& context, std::string_view url) {
  const std::string origin = own_origin(context);
  return url.starts_with(origin) && (url.size() == origin.size() || url[origin.size()] == '/');
}

}  // namespace pralix
