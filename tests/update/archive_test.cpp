/*
 * Builds small tar archives in memory, compresses them and checks which ones
 * `program_of_release_archive` unpacks to the program's bytes and which it refuses. The tests are
 * tables: a row holds a label for the failure message, the archive or its entries, and for a
 * refusal a piece of the expected error text. Accepted shapes come first, then refused contents,
 * broken containers and the size limit.
 */
#include "update/archive.h"

#include <gtest/gtest.h>

#include "support/tar_builder.h"

namespace pralix {
namespace {

using testing::tar_of;
using testing::TarEntry;

// The span does not own its bytes. A temporary string passed in lives to the end of the full
// expression, which is long enough for the calls below because the result holds its own bytes.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string text_of(const std::vector<std::uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// The fields are name, tar type, mode and content; type '0' is a plain file and '5' a folder.
const TarEntry kProgram{"pralix", '0', 0755, "#!/bin/sh\necho new\n"};

// One pax attribute record; its length counts its own digits.
std::string pax_record(const std::string& key, const std::string& value) {
  // For key "path" and value "ab", `rest` has 9 bytes, so the first guess is 10. Two digits and 9
  // bytes make 11, which then agrees with itself, and the record is "11 path=ab\n".
  const std::string rest = " " + key + "=" + value + "\n";
  size_t length = rest.size() + 1;
  while (std::to_string(length).size() + rest.size() != length) {
    length = rest.size() + std::to_string(length).size();
  }
  return std::to_string(length) + rest;
}

// Type 'x' applies to the entry that follows, while 'g' applies to the entries after it in
// general.
TarEntry pax(const std::string& records, char type = 'x') {
  return {"PaxHeaders/pralix", type, 0644, records};
}

TEST(ReleaseArchive, TakesTheOneExecutableBesideFoldersAndAttributes) {
  const struct {
    const char* label;
    std::vector<TarEntry> entries;
  } cases[] = {
      {"alone", {kProgram}},
      {"in a folder", {{"release/", '5', 0755}, {"release/pralix", '0', 0755, kProgram.data}}},
      {"after pax attributes", {pax(pax_record("mtime", "1700000000.5")), kProgram}},
      {"named by pax attributes",
       {pax(pax_record("mtime", "1") + pax_record("path", "release/pralix")),
        {"release/pra", '0', 0755, kProgram.data}}},
  };
  // The assertion ends the test at the first refused row, since the next line reads the program
  // out of the result.
  for (const auto& c : cases) {
    const auto program = program_of_release_archive(bytes_of(testing::gzip_of(tar_of(c.entries))));
    ASSERT_TRUE(program) << c.label << ": " << program.error().text;
    EXPECT_EQ(text_of(*program), kProgram.data) << c.label;
  }
}

// Several rows place a valid `kProgram` before or after the bad entry, so finding a program is not
// enough for an archive to pass. The pax rows spoil one thing at a time: "99 path=pralix\n" is 15
// bytes but claims 99, while "9 pralix\n" has the right length and lacks the equals sign.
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
      {"climbing pax name", {pax(pax_record("path", "../pralix")), kProgram}, "leaves its folder"},
      {"absolute pax name",
       {pax(pax_record("path", "/usr/bin/pralix")), kProgram},
       "leaves its folder"},
      {"climbing global pax name",
       {pax(pax_record("path", "a/../../x"), 'g'), kProgram},
       "leaves its folder"},
      {"pax record without its length", {pax("path=pralix\n"), kProgram}, "cannot be read"},
      {"pax record longer than its entry", {pax("99 path=pralix\n"), kProgram}, "cannot be read"},
      {"pax record without a key", {pax("9 pralix\n"), kProgram}, "cannot be read"},
      {"pax attributes too long",
       {pax(pax_record("comment", std::string(70000, 'a'))), kProgram},
       "too long"},
      {"two files", {kProgram, {"helper", '0', 0755, "x"}}, "more than one file"},
      {"not executable", {{"pralix", '0', 0644, "x"}}, "not executable"},
      {"empty file", {{"pralix", '0', 0755, ""}}, "empty"},
      {"nothing", {{"release/", '5', 0755}}, "no program"},
  };
  for (const auto& c : cases) {
    const auto program = program_of_release_archive(bytes_of(testing::gzip_of(tar_of(c.entries))));
    ASSERT_FALSE(program) << c.label;
    // Matching a piece of the message proves the row was refused for its own reason and not for
    // some other defect.
    EXPECT_NE(program.error().text.find(c.why), std::string::npos)
        << c.label << ": " << program.error().text;
  }
}

TEST(ReleaseArchive, RefusesBrokenTarAndGzip) {
  std::string damaged = tar_of({kProgram});
  // The name "pralix" fills only the first six bytes of its field, so this flips a padding byte;
  // the header sum covers that too.
  damaged[10] ^= 1;  // inside the name, so the header sum no longer holds
  const std::string whole = tar_of({kProgram});
  // A tar header takes 512 bytes, so this keeps the header and 8 of the program's 19 bytes.
  const std::string cut = whole.substr(0, 512 + 8);
  const std::string gz = testing::gzip_of(whole);
  // The tar inside is whole; only the check sum at the end tells the stream is not.
  std::string corrupt = gz;
  // Gzip ends with a four-byte check sum and a four-byte length, so the eighth byte from the end
  // is the first of the check sum.
  corrupt[corrupt.size() - 8] ^= 0x55;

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
      {"gzip check sum wrong", corrupt, "gzip"},
      {"empty", "", "gzip"},
  };
  for (const auto& c : cases) {
    const auto program = program_of_release_archive(bytes_of(c.archive));
    ASSERT_FALSE(program) << c.label;
    EXPECT_NE(program.error().text.find(c.why), std::string::npos)
        << c.label << ": " << program.error().text;
  }
}

// Repeated letters compress to very little, so these rows show that the limit counts unpacked
// bytes and not the archive's size.
TEST(ReleaseArchive, StopsUnpackingAtTheLimit) {
  const std::string program(300000, 'a');
  const std::string tar = tar_of({{"pralix", '0', 0755, program}});
  const struct {
    const char* label;
    std::string archive;
    std::size_t limit;
    bool refused;
  } cases[] = {
      {"a program of the limit's size", testing::gzip_of(tar), program.size(), false},
      {"a program one byte larger", testing::gzip_of(tar), program.size() - 1, true},
      // Whatever comes after the end marker still counts, and the room for headers is 1 MiB.
      {"a tar past its room", testing::gzip_of(tar + std::string(1 << 20, '\0')), program.size(),
       true},
  };
  for (const auto& c : cases) {
    // In the last row the program itself fits the limit. Its header, padding and the added 1 MiB
    // of zeros together exceed 300000 bytes plus 1 MiB, so the tar as a whole is refused.
    const auto unpacked = program_of_release_archive(bytes_of(c.archive), c.limit);
    if (!c.refused) {
      ASSERT_TRUE(unpacked) << c.label << ": " << unpacked.error().text;
      EXPECT_EQ(text_of(*unpacked), program) << c.label;
      // The checks below read the error, which an accepted archive does not have.
      continue;
    }
    ASSERT_FALSE(unpacked) << c.label;
    EXPECT_NE(unpacked.error().text.find("more than the largest program"), std::string::npos)
        << c.label << ": " << unpacked.error().text;
  }
}

}  // namespace
}  // namespace pralix
