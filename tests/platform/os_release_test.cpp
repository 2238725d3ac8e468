/*
 * Parses whole os-release texts and compares the long version with the bare one; a text without
 * VERSION_ID gives neither, even when it has a name.
 */
#include "platform/os_release.h"

#include <gtest/gtest.h>

namespace pralix::platform {
namespace {

TEST(OsRelease, LongAndBareVersions) {
  struct Case {
    const char* text;
    std::optional<std::string> long_version, version;
  };
  // Either kind of quote is removed and escaped quotes are restored. With no name the long version
  // is the number alone, without a leading blank.
  const Case cases[] = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
       "VERSION_ID=\"12\"\nVERSION_CODENAME=bookworm\nID=debian\n",
       "Debian GNU/Linux 12 bookworm", "12"},
      {"# comment=ignored\nNAME='Fedora Linux'\nVERSION_ID=40\n", "Fedora Linux 40", "40"},
      {"NAME=\"Say \\\"hi\\\"\"\nVERSION_ID=\"1.0\"\n", "Say \"hi\" 1.0", "1.0"},
      {"VERSION_ID=3.19\n", "3.19", "3.19"},
      // A rolling release names no version.
      {"NAME=\"Arch Linux\"\nID=arch\n", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const OsReading os = parse_os_release(c.text);
    EXPECT_EQ(os.long_version, c.long_version);
    EXPECT_EQ(os.version, c.version);
    // The text does not tell the kernel's name, so the parser leaves it empty.
    EXPECT_EQ(os.kernel_name, "");
  }
}

}  // namespace
}  // namespace pralix::platform
