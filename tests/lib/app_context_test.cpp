/*
 * Pins down the application's fixed settings as built on the fixture assets: identity, window,
 * updater and command permissions, plus the rule that decides whether a URL belongs to the app.
 * Each test that needs the settings takes its own context from `fixture_context`, so none depends
 * on another. The icon test instead calls `make_app_context` itself, because there the building
 * has to fail. The expected values are literals, so an intended change to a setting has to be made
 * here too.
 */
#include "lib/app_context.h"

#include <gtest/gtest.h>

#include <set>

#include "support/fixture_assets.h"

namespace pralix {
namespace {

using testing::fixture_context;

TEST(AppContext, IdentityAndWindowAreFixed) {
  const AppContext c = fixture_context();
  EXPECT_EQ(c.package.name, "Pralix");
  EXPECT_EQ(c.package.version, "0.3.3");
  EXPECT_EQ(c.package.identifier, "com.pralix.app");
  EXPECT_EQ(c.package.description, "Pralix \u2013 ki\u1ec3m tra m\u00e1y");
  EXPECT_EQ(c.window.label, "main");
  EXPECT_EQ(c.window.page, "index.html");
  EXPECT_EQ(c.window.title, "Pralix");
  EXPECT_EQ(std::pair(c.window.width, c.window.height), std::pair(1100, 720));
  EXPECT_EQ(std::pair(c.window.min_width, c.window.min_height), std::pair(900, 600));
  EXPECT_FALSE(c.window.fullscreen);
  EXPECT_EQ(own_origin(c), "pralix://localhost");
  // Compares addresses: the context points at the fixture table itself, not at a copy of it.
  EXPECT_EQ(c.assets, &testing::fixture_assets());
}

TEST(AppContext, OnlyTheOwnOriginIsOwn) {
  const AppContext c = fixture_context();
  struct Case {
    std::string_view url;
    bool own;
  };
  const Case cases[] = {
      {"pralix://localhost/index.html", true},
      {"pralix://localhost/", true},
      {"pralix://localhost", true},
      {"pralix://localhost/assets/a.js?x#y", true},
      {"pralix://localhost.evil/index.html", false},
      {"pralix://localhost:8080/index.html", false},
      {"pralix://localhost@evil/index.html", false},
      {"pralix://other/index.html", false},
      {"PRALIX://localhost/index.html", false},
      {"http://localhost/index.html", false},
      {"about:blank", false},
      {"", false},
  };
  for (const Case& k : cases) EXPECT_EQ(is_own_origin(c, k.url), k.own) << k.url;
}

TEST(AppContext, UpdaterSettingsHoldOnlyPublicMaterial) {
  const AppContext c = fixture_context();
  ASSERT_EQ(c.updater.endpoints.size(), 1u);
  EXPECT_TRUE(c.updater.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(c.updater.endpoints[0].ends_with("/latest.json"));
  EXPECT_EQ(c.updater.public_key.size(), 152u);
  // base64 of a minisign public-key file: "untrusted comment: minisign public key ..."
  EXPECT_TRUE(
      c.updater.public_key.starts_with("dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkg"));
  EXPECT_EQ(c.updater.windows_install_mode, "passive");
}

// The buffer holds 16 * 16 * 4 = 1024 bytes, which agrees with the stated width and height, so the
// exception is not about a length that doesn't match.
TEST(AppContext, ABadIconStopsTheBuild) {
  const std::uint8_t small[16 * 16 * 4] = {};
  EXPECT_THROW(make_app_context(testing::fixture_assets(), {16, 16, small}), std::invalid_argument);
}

TEST(AppContext, PermissionsGrantTheShellsDefaultSets) {
  const AppContext c = fixture_context();
  std::set<std::string> names;
  for (const PermissionEntry& e : c.permissions.grants) {
    EXPECT_EQ(e.windows, "main");
    EXPECT_TRUE(e.local_only);
    // `insert` reports false in `second` for a name already in the set, which is how a double
    // grant is noticed.
    EXPECT_TRUE(names.insert(e.command).second) << "granted twice: " << e.command;
  }
  // As repeats fail above, this is also the number of grants; adding or removing one means
  // changing it.
  EXPECT_EQ(names.size(), 100u);
  for (const char* granted :
       {"plugin:app|version", "plugin:app|name", "plugin:opener|open_url",
        "plugin:window|set_fullscreen", "plugin:window|is_fullscreen", "plugin:process|restart",
        "plugin:updater|check", "plugin:updater|download_and_install"}) {
    EXPECT_TRUE(names.contains(granted)) << granted;
  }
  // Permissions are listed by command, so a granted plugin does not bring all its commands:
  // `restart` is granted for `process`, `exit` is not.
  for (const char* refused : {"plugin:process|exit", "plugin:window|close",
                              "plugin:window|minimize", "plugin:fs|read_file"}) {
    EXPECT_FALSE(names.contains(refused)) << refused;
  }
}

}  // namespace
}  // namespace pralix
