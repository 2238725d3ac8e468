/*
 * Checks the rules that decide which plugin calls a page may make. matches_pattern compares a text
 * with a wildcard pattern, and check_permission uses the grants from main_window_permissions to
 * return either nothing, meaning allowed, or the refusal text. A grant depends on the command, the
 * window and whether the content is the application's own; open_url also depends on its address.
 */
#include "lib/permissions.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

using nlohmann::json;

TEST(Permissions, PatternsMatchTheWholeText) {
  struct Case {
    std::string_view pattern, text;
    bool matches;
  };
  const Case cases[] = {
      {"https://*", "https://example.com/a?b", true},
      {"https://*", "https://", true},
      {"https://*", "http://example.com", false},
      {"https://*", "HTTPS://example.com", false},
      {"https://*", " https://example.com", false},
      {"mailto:*", "mailto:a@b.c", true},
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "mai", false},
      {"*", "", true},
      {"a*c*e", "abcde", true},
      {"a*c*e", "abcdf", false},
      {"*.json", "x/latest.json", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches_pattern(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
  }
}

TEST(Permissions, OpenUrlTakesOnlyItsSchemesVerbatim) {
  const Permissions p = main_window_permissions();
  const Caller main{"main", true};
  struct Case {
    std::string_view url;
    bool allowed;
  };
  // The address is compared as it was sent, with no trimming or lowering of case, so a leading
  // space or HTTPS in capitals is refused.
  const Case cases[] = {
      {"https://support.example.com/check", true},
      {"http://example.com", true},
      {"mailto:buyer@example.com?subject=Report", true},
      {"tel:+84123456789", true},
      {"sms:+84123456789?body=link", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"pralix://localhost/index.html", false},
      {"ftp://example.com", false},
      {"HTTPS://example.com", false},
      {" https://example.com", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const auto refusal = check_permission(p, "plugin:opener|open_url", main, json{{"url", c.url}});
    EXPECT_EQ(!refusal.has_value(), c.allowed) << c.url;
    if (refusal) {
      EXPECT_EQ(*refusal, "Not allowed to open url " + std::string(c.url));
    }
  }
  // With no address to judge, be it missing, a number or a null argument value, the answer is a
  // refusal and not an exception.
  for (const json& args : {json::object(), json{{"url", 5}}, json(nullptr)}) {
    EXPECT_TRUE(check_permission(p, "plugin:opener|open_url", main, args)) << args.dump();
  }
}

TEST(Permissions, GrantsHoldOnlyForTheMainWindowsOwnContent) {
  const Permissions p = main_window_permissions();
  struct Case {
    std::string_view command;
    Caller caller;
    bool allowed;
  };
  // Grants are given per command and not per plugin: process has restart but not exit. The version
  // rows each spoil one thing, the origin, the window or the spelling of the command, and each
  // alone is enough for a refusal.
  const Case cases[] = {
      {"plugin:process|restart", {"main", true}, true},
      {"plugin:process|exit", {"main", true}, false},
      {"plugin:window|set_fullscreen", {"main", true}, true},
      {"plugin:window|close", {"main", true}, false},
      {"plugin:app|version", {"main", false}, false},
      {"plugin:app|version", {"other", true}, false},
      {"plugin:app|Version", {"main", true}, false},
      {"plugin:app|version ", {"main", true}, false},
  };
  for (const Case& c : cases) {
    const auto refusal = check_permission(p, c.command, c.caller, json::object());
    EXPECT_EQ(!refusal.has_value(), c.allowed) << c.command << " from " << c.caller.window;
  }
  EXPECT_EQ(check_permission(p, "plugin:process|exit", {"main", true}, json::object()),
            "plugin:process|exit not allowed on window main");
}

}  // namespace
}  // namespace pralix
