#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pralix {

// One grant: a shell command ("plugin:<plugin>|<command>") that windows matching `windows` may
// call from local content.
struct PermissionEntry {
  std::string command;
  std::string windows;  // window label pattern; "*" stands for any rest
  bool local_only = true;
};

// Addresses that a command taking an address argument may use.
struct UrlScope {
  std::string command;
  std::string argument;  // the argument that holds the address
  std::vector<std::string> allow;
};

struct Permissions {
  std::vector<PermissionEntry> grants;
  std::vector<UrlScope> scopes;
};

// Who makes a call: the window's label and whether its page is the application's own content.
struct Caller {
  std::string_view window;
  bool local;
};

// The resolved permissions of the window "main".
Permissions main_window_permissions();

// True when `text` matches `pattern` exactly, "*" standing for any run of characters.
bool matches_pattern(std::string_view pattern, std::string_view text);

// Checks a shell command against the permissions. Nothing when allowed, else the refusal text.
std::optional<std::string> check_permission(const Permissions& permissions,
                                            std::string_view command, const Caller& caller,
                                            const nlohmann::json& args);

}  // namespace pralix
