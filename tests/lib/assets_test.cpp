/*
 * Checks the path from a request to the bytes of a built-in page file. `AssetTable::lookup` finds
 * an entry by its exact key and decompresses it, while `serve_request` tries several keys for one
 * path and ends at the index page. The expected bytes are read from the fixture directory on disk,
 * so the built table is compared with its source files. Small tables made by hand cover damaged
 * streams, and the last tests cover content types and the window icon.
 */
#include "lib/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lib/app_context.h"
#include "support/fixture_assets.h"

namespace pralix {
namespace {

using testing::fixture_assets;

// Binary mode keeps line ends as they are on every platform. A file that can't be opened reads as
// empty, without an error.
std::vector<std::uint8_t> fixture_file(const std::string& relative) {
  std::ifstream in(std::filesystem::path(PRALIX_ASSET_FIXTURE_DIR) / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Assets, EveryFileComesBackAsItWasBuilt) {
  const AssetTable& table = fixture_assets();
  size_t files = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(PRALIX_ASSET_FIXTURE_DIR)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // Keys use "/" between folders, so the path is written in its generic form before the leading
    // "/" is added.
    const std::string relative =
        std::filesystem::relative(entry.path(), PRALIX_ASSET_FIXTURE_DIR).generic_string();
    const auto bytes = table.lookup("/" + relative);
    ASSERT_TRUE(bytes) << relative;
    EXPECT_EQ(*bytes, fixture_file(relative)) << relative;
  }
  // Each file on disk was found above, so equal counts mean the table holds nothing besides them.
  EXPECT_EQ(table.entries().size(), files);
  // The script spans many pieces of input and output, and is stored smaller than served.
  const auto& script = *std::find_if(table.entries().begin(), table.entries().end(),
                                     [](const AssetEntry& e) { return e.key.ends_with(".js"); });
  // Keys begin with "/", which `substr(1)` removes to get the path below the fixture directory.
  EXPECT_LT(script.compressed.size(), fixture_file(std::string(script.key.substr(1))).size());
  // The lookup itself does not fold case or add a missing "/"; the tolerance shown in the next
  // test belongs to `serve_request`.
  EXPECT_FALSE(table.lookup("/INDEX.HTML"));
  EXPECT_FALSE(table.lookup("index.html"));
}

TEST(Assets, RequestPathsFollowTheLookupOrder) {
  struct Case {
    std::string_view path;
    std::string_view served;  // the fixture file whose bytes answer
    std::string_view type;
  };
  // A path may name a file directly, lack ".html" ("/about"), or name a folder with an index page
  // ("/guide"). Escapes are decoded first: "%61" is "a", so "/%61bout" gives about.html. Whatever
  // matches nothing gets index.html with status 200, including a missing script, which is then
  // typed as HTML. The invalid escape "%zz" and the lone byte "%ff", which is not valid UTF-8, end
  // there as well.
  const Case cases[] = {
      {"/", "index.html", "text/html"},
      {"", "index.html", "text/html"},
      {"/index.html", "index.html", "text/html"},
      {"/index.html/", "index.html", "text/html"},
      {"/INDEX.HTML", "index.html", "text/html"},
      {"/assets/index-Fx7a9Q2b.js", "assets/index-Fx7a9Q2b.js", "text/javascript"},
      {"/assets/index-Cc3d8E1a.css", "assets/index-Cc3d8E1a.css", "text/css"},
      {"/favicon.png", "favicon.png", "image/png"},
      {"/assets/be-vietnam-pro-latin-400-normal-Ab12Cd34.woff2",
       "assets/be-vietnam-pro-latin-400-normal-Ab12Cd34.woff2", "application/font-woff"},
      {"/assets/be-vietnam-pro-latin-400-normal-Ef56Gh78.woff",
       "assets/be-vietnam-pro-latin-400-normal-Ef56Gh78.woff", "application/font-woff"},
      {"/assets/logo-Zz9y8X7w.svg", "assets/logo-Zz9y8X7w.svg", "image/svg+xml"},
      {"/about", "about.html", "text/html"},
      {"/guide", "guide/index.html", "text/html"},
      {"/guide/", "guide/index.html", "text/html"},
      {"/a%20b.txt", "a b.txt", "text/plain"},
      {"/%61bout", "about.html", "text/html"},
      {"/settings", "index.html", "text/html"},
      {"/assets/missing-00000000.js", "index.html", "text/html"},
      {"/%zz", "index.html", "text/html"},
      {"/%ff", "index.html", "text/html"},
  };
  for (const Case& c : cases) {
    const ServedAsset served = serve_request(fixture_assets(), c.path);
    EXPECT_EQ(served.status, 200) << c.path;
    EXPECT_EQ(served.content_type, c.type) << c.path;
    EXPECT_EQ(served.body, fixture_file(std::string(c.served))) << c.path;
  }
}

TEST(Assets, BrokenStreamsCountAsAbsent) {
  static const std::uint8_t kNotBrotli[] = {0xff, 0xff, 0xff, 0xff, 0x00, 0x12};
  // "hello" as one Brotli stream, and the same stream cut short.
  static const std::uint8_t kHello[] = {0x0b, 0x02, 0x80, 0x68, 0x65, 0x6c, 0x6c, 0x6f, 0x03};
  // The cut entry keeps 5 of the stream's 9 bytes, so it starts correctly and fails only for want
  // of an end. The index page is intact, to give the fallback something to serve.
  const AssetEntry entries[] = {
      {"/index.html", kHello},
      {"/assets/broken.js", kNotBrotli},
      {"/assets/cut.js", std::span(kHello, 5)},
  };
  const AssetTable table(entries);
  EXPECT_EQ(table.lookup("/index.html"), std::vector<std::uint8_t>({'h', 'e', 'l', 'l', 'o'}));
  for (std::string_view path : {"/assets/broken.js", "/assets/cut.js"}) {
    EXPECT_FALSE(table.lookup(path)) << path;
    const ServedAsset served = serve_request(table, path);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.content_type, "text/html");
    EXPECT_EQ(std::string(served.body.begin(), served.body.end()), "hello");
  }

  // Without an index page the fallback has nothing to give, and only then does the answer become a
  // 500 with a plain text body.
  const AssetEntry no_page[] = {{"/assets/broken.js", kNotBrotli}};
  const ServedAsset missing = serve_request(AssetTable(no_page), "/assets/broken.js");
  EXPECT_EQ(missing.status, 500);
  EXPECT_EQ(missing.content_type, "text/plain");
  EXPECT_FALSE(missing.body.empty());
}

TEST(Assets, ContentTypeComesFromTheBytesBeforeTheName) {
  const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0};
  const std::uint8_t text[] = {'<', 's', 'v', 'g', '>'};
  EXPECT_EQ(content_type_of("/assets/image.js", png), "image/png");
  // The exception to the rule: a name ending in ".svg" decides the type even when the bytes are a
  // PNG.
  EXPECT_EQ(content_type_of("/assets/image.svg", png), "image/svg+xml");
  // When neither the bytes nor the extension is recognised, the type is the general binary one.
  EXPECT_EQ(content_type_of("/assets/data.bin", text), "application/octet-stream");
}

TEST(Assets, TheWindowIconIsDecodedToRawPixels) {
  const WindowIcon icon = testing::fixture_window_icon();
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  // 32 * 32 pixels of 4 bytes make 4096. The test has to stop here on a mismatch, since the loop
  // indexes into the buffer.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // The fixture's pixel (x, y) is (8x, 8y, 128, alpha 200 or 255).
  for (const auto& [x, y] : {std::pair{0, 0}, {5, 3}, {31, 31}}) {
    // Rows follow each other without padding. Pixel (5, 3) starts at (3 * 32 + 5) * 4 = 404 and
    // reads 40, 24, 128, with alpha 200 because 5 + 3 is even.
    const std::uint8_t* p = &icon.rgba[(y * 32 + x) * 4];
    EXPECT_EQ(p[0], x * 8);
    EXPECT_EQ(p[1], y * 8);
    EXPECT_EQ(p[2], 128);
    EXPECT_EQ(p[3], (x + y) % 2 ? 255 : 200);
  }
}

}  // namespace
}  // namespace pralix
