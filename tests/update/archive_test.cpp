#include "update/archive.h"

#include <gtest/gtest.h>

#include "support/tar_builder.h"

namespace pralix {
namespace {

using testing::tar_of;
using testing::TarEntry;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string text_of(const std::vector<std::uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

const TarEntry kProgram{"pralix", '0', 0755, "#!/bin/sh\necho new\n"};

TEST(ReleaseArchive, TakesTheOneExecutableBesideFoldersAndAttributes) {
  const struct {
    const char* label;
    std::vector<TarEntry> entries;
  } cases[] = {
      {"alone", {kProgram}},
      {"in a folder", {{"release/", '5', 0755}, {"release/pralix", '0', 0755, kProgram.data}}},
      {"after pax attributes",
       {{"PaxHeaders/pralix", 'x', 0644, "30 mtime=1700000000.5\n"}, kProgram}},
  };
  for (const auto& c : cases) {
    const auto program = program_of_release_archive(bytes_of(testing::gzip_of(tar_of(c.entries))));
    ASSERT_FALSE(failure(program)) << c.label << ": " << failure(program)->text;
    EXPECT_EQ(text_of(std::get<0>(program)), kProgram.data) << c.label;
  }
}

TEST(ReleaseArchive, RefusesUnsafeOrUnclearContents) {
  const struct {
    const char* label;
    std::vector<TarEntry> entries;
    const char* why;
  } cases[] = {
      {"symbolic link", {{"pralix", '2', 0777, "", "/bin/sh"}}, "no plain file"},
      {"hard link", {kProgram, {"other", '1', 0755, "", "pralix"}}, "no plain file"},
      {"device", {{"pralix", '3', 0755}}, "no plain file"},
      {"fifo", {{"pralix", '6', 0755}}, "no plain file"},
      {"long name record", {{"././@LongLink", 'L', 0644, "pralix"}, kProgram}, "no plain file"},
      {"climbing name", {{"../pralix", '0', 0755, "x"}}, "leaves its folder"},
      {"climbing inside", {{"a/../../pralix", '0', 0755, "x"}}, "leaves its folder"},
      {"absolute name", {{"/usr/bin/pralix", '0', 0755, "x"}}, "leaves its folder"},
      {"climbing folder", {{"../", '5', 0755}, kProgram}, "leaves its folder"},
      {"two files", {kProgram, {"helper", '0', 0755, "x"}}, "more than one file"},
      {"not executable", {{"pralix", '0', 0644, "x"}}, "not executable"},
      {"empty file", {{"pralix", '0', 0755, ""}}, "empty"},
      {"nothing", {{"release/", '5', 0755}}, "no program"},
  };
  for (const auto& c : cases) {
    const auto program = program_of_release_archive(bytes_of(testing::gzip_of(tar_of(c.entries))));
    ASSERT_TRUE(failure(program)) << c.label;
    EXPECT_NE(failure(program)->text.find(c.why), std::string::npos)
        << c.label << ": " << failure(program)->text;
  }
}

TEST(ReleaseArchive, RefusesBrokenTarAndGzip) {
  std::string damaged = tar_of({kProgram});
  damaged[10] ^= 1;  // inside the name, so the header sum no longer holds
  const std::string whole = tar_of({kProgram});
  const std::string cut = whole.substr(0, 512 + 8);
  const std::string gz = testing::gzip_of(whole);
  std::string corrupt = gz;
  corrupt[corrupt.size() / 2] ^= 0x55;

  const struct {
    const char* label;
    std::string archive;
    const char* why;
  } cases[] = {
      {"damaged header", testing::gzip_of(damaged), "damaged"},
      {"cut inside the entry", testing::gzip_of(cut), "ends inside an entry"},
      {"cut inside a header", testing::gzip_of(whole.substr(0, 100)), "ends inside a header"},
      {"not gzip", whole, "gzip"},
      {"gzip cut short", gz.substr(0, gz.size() - 12), "gzip"},
      {"gzip corrupted", corrupt, "gzip"},
      {"empty", "", "gzip"},
  };
  for (const auto& c : cases) {
    const auto program = program_of_release_archive(bytes_of(c.archive));
    ASSERT_TRUE(failure(program)) << c.label;
    EXPECT_NE(failure(program)->text.find(c.why), std::string::npos)
        << c.label << ": " << failure(program)->text;
  }
}

TEST(ReleaseArchive, StopsUnpackingAtTheLimit) {
  const std::string big(300000, 'a');
  const auto within = gunzip(bytes_of(testing::gzip_of(big)), big.size());
  ASSERT_FALSE(failure(within));
  EXPECT_EQ(std::get<0>(within).size(), big.size());
  const auto over = gunzip(bytes_of(testing::gzip_of(big)), big.size() - 1);
  ASSERT_TRUE(failure(over));
  EXPECT_NE(failure(over)->text.find("more than"), std::string::npos);
}

}  // namespace
}  // namespace pralix
