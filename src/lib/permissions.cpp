/*
 * Decides whether a window may call a shell command. main_window_permissions expands a fixed table
 * into grants and address scopes, and check_permission tests a call against them in two steps:
 * first a grant must fit the command, the window and the page's origin, then, if the command has
 * scopes, its address argument must fit one of their patterns. Both steps use matches_pattern for
 * their wildcards. Whatever is not listed is refused.
 */
#include "lib/permissions.h"

#include <vector>

namespace pralix {
namespace {

// The views point at string literals, which last for the whole run; main_window_permissions copies
// them into strings of its own.
struct PluginGrants {
  std::string_view plugin;
  std::vector<std::string_view> commands;
};

// The shell's default sets of its core plugins and of the opener and updater, plus the grants
// to restart the process and to switch and query full screen.
const PluginGrants kGrants[] = {
    {"app",
     {"version", "name", "identifier", "bundle_type", "register_listener", "remove_listener",
      "supports_multiple_windows", "shell_version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
    {"menu",
     {"new",
      "append",
      "prepend",
      "insert",
      "remove",
      "remove_at",
      "items",
      "get",
      "popup",
      "create_default",
      "set_as_app_menu",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_as_help_menu_for_nsapp",
      "text",
      "set_text",
      "is_enabled",
      "set_enabled",
      "set_accelerator",
      "is_checked",
      "set_checked",
      "set_icon"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"path",
     {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
      "is_absolute"}},
    {"process", {"restart"}},
    {"resources", {"close"}},
    {"tray",
     {"new", "get_by_id", "remove_by_id", "set_icon", "set_icon_as_template",
      "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
      "set_title", "set_tooltip", "set_visible"}},
    {"updater", {"check", "download", "install", "download_and_install"}},
    {"webview",
     {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
    {"window",
     {"get_all_windows",
      "scale_factor",
      "inner_position",
      "outer_position",
      "inner_size",
      "outer_size",
      "is_fullscreen",
      "is_minimized",
      "is_maximized",
      "is_focused",
      "is_decorated",
      "is_resizable",
      "is_maximizable",
      "is_minimizable",
      "is_closable",
      "is_visible",
      "is_enabled",
      "is_always_on_top",
      "title",
      "current_monitor",
      "primary_monitor",
      "monitor_from_point",
      "available_monitors",
      "cursor_position",
      "theme",
      "activity_name",
      "scene_identifier",
      "internal_toggle_maximize",
      "set_fullscreen"}},
};

}  // namespace

Permissions main_window_permissions() {
  Permissions p;
  for (const PluginGrants& g : kGrants) {
    for (std::string_view c : g.commands) {
      // For example, "event" and "listen" give "plugin:event|listen". The window pattern "main"
      // has no star, so it fits only that label, and `true` limits the grant to local pages.
      p.grants.push_back({"plugin:" + std::string(g.plugin) + "|" + std::string(c), "main", true});
    }
  }
  // The opener's default address set, and "sms:" granted for opening addresses alone.
  p.scopes.push_back(
      {"plugin:opener|open_url", "url", {"mailto:*", "tel:*", "http://*", "https://*"}});
  // A second scope for the same command widens the first, because check_permission accepts a match
  // in either. Both must name the same argument.
  p.scopes.push_back({"plugin:opener|open_url", "url", {"sms:*"}});
  return p;
}

bool matches_pattern(std::string_view pattern, std::string_view text) {
  // Greedy glob with backtracking to the last star: linear enough for short patterns.
  size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing; `resume` remembers where the text after it began, in
      // case it has to take more.
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more character and tries again. With "*ab" and "aab", the "b"
      // fails at the second "a", so matching restarts there and succeeds. Earlier stars need no
      // second try.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left at the end stand for nothing, so "tel:*" also fits "tel:"; any other leftover
  // pattern means no match.
  return p == pattern.size();
}

std::optional<std::string> check_permission(const Permissions& permissions,
                                            std::string_view command, const Caller& caller,
                                            const nlohmann::json& args) {
  bool granted = false;
  for (const PermissionEntry& e : permissions.grants) {
    // One entry must meet all three conditions by itself; conditions met by different entries do
    // not add up.
    if (e.command == command && matches_pattern(e.windows, caller.window) &&
        (caller.local || !e.local_only)) {
      granted = true;
      break;
    }
  }
  if (!granted)
    return std::string(command) + " not allowed on window " + std::string(caller.window);

  // Every scope that covers the command names an argument; its value must match one of the
  // patterns gathered from all those scopes.
  std::vector<const UrlScope*> applying;
  for (const UrlScope& s : permissions.scopes) {
    if (s.command == command) applying.push_back(&s);
  }
  // Without a scope the grant alone decides, as for "plugin:process|restart", and the arguments
  // are not looked at.
  if (applying.empty()) return std::nullopt;
  // The name is taken from the first scope and used for the patterns of all of them.
  const std::string& argument = applying.front()->argument;
  // Arguments that are not an object are treated like an object without the entry, so both end in
  // the refusal below.
  const auto it = args.is_object() ? args.find(argument) : args.end();
  // The type is checked before get_ref, which throws when the value is not a string.
  if (it == args.end() || !it->is_string()) {
    return std::string(command) + " needs the text argument " + argument;
  }
  const std::string& value = it->get_ref<const std::string&>();
  for (const UrlScope* s : applying) {
    for (const std::string& pattern : s->allow) {
      // One fitting pattern is enough, so the order of scopes and patterns does not change the
      // outcome.
      if (matches_pattern(pattern, value)) return std::nullopt;
    }
  }
  return "Not allowed to open url " + value;
}

}  // namespace pralix
