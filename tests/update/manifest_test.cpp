/*
 * Checks the path from a release manifest's JSON text to the record and events given to the page.
 * `parse_manifest` either yields the fields or an error naming the bad one, and
 * `make_update_record` joins the result with an id and the current version. Output is compared as
 * exact text, so the order of keys and the spelling of null are part of what is tested.
 */
#include "update/manifest.h"

#include <gtest/gtest.h>

#include "update/update_record.h"

namespace pralix {
namespace {

// In a raw string the \n stays two characters, a JSON escape that only the parser turns into a
// line end.
constexpr std::string_view kManifest = R"({
  "version": "0.4.0",
  "notes": "Faster checks",
  "date": "2025-03-01T10:00:00Z",
  "url": "https://updates.example/pralix-0.4.0.tar.gz",
  "signature": "untrusted comment: x\nRUQ...\ntrusted comment: y\nabc\n"
})";

TEST(Manifest, ReadsEveryFieldAndWritesTheRecordInOrder) {
  const auto parsed = parse_manifest(kManifest);
  ASSERT_TRUE(parsed) << parsed.error().text;
  const ReleaseManifest& m = *parsed;
  EXPECT_EQ(m.version, "0.4.0");
  EXPECT_EQ(m.notes, "Faster checks");
  EXPECT_EQ(m.date, "2025-03-01T10:00:00Z");
  EXPECT_EQ(m.url, "https://updates.example/pralix-0.4.0.tar.gz");
  EXPECT_TRUE(m.signature.starts_with("untrusted comment: x\n"));

  // The outer keys keep a fixed order, while those inside `rawJson` come out sorted by name,
  // unlike in the manifest above.
  EXPECT_EQ(to_json(make_update_record(3, "0.3.3", m)),
            R"({"rid":3,"currentVersion":"0.3.3","version":"0.4.0","date":"2025-03-01T10:00:00Z",)"
            R"("body":"Faster checks","rawJson":{"date":"2025-03-01T10:00:00Z",)"
            R"("notes":"Faster checks","signature":"untrusted comment: x\nRUQ...\ntrusted )"
            R"(comment: y\nabc\n","url":"https://updates.example/pralix-0.4.0.tar.gz",)"
            R"("version":"0.4.0"}})");
}

// A null counts the same as a field left out. The upper-case scheme shows that HTTPS is recognised
// in any letter case.
TEST(Manifest, NotesAndDateMayBeMissing) {
  const auto parsed = parse_manifest(
      R"({"version":"1.0.0","notes":null,"url":"HTTPS://u.example/a.tgz","signature":"s"})");
  ASSERT_TRUE(parsed) << parsed.error().text;
  const auto record = make_update_record(1, "0.3.3", *parsed);
  EXPECT_EQ(record.body, std::nullopt);
  EXPECT_EQ(record.date, std::nullopt);
}

TEST(Manifest, RefusesMissingMistypedAndUnsafeFields) {
  // From the third row on, a row has one defect in an otherwise complete object, so the piece of
  // error text points at that field. An address with the right scheme but no host is also refused
  // as not HTTPS.
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "not JSON"},
      {"[1]", "not a JSON object"},
      {R"({"url":"https://a.example/x","signature":"s"})", "no \"version\""},
      {R"({"version":4,"url":"https://a.example/x","signature":"s"})", "\"version\" is not"},
      {R"({"version":"next","url":"https://a.example/x","signature":"s"})", "semantic"},
      {R"({"version":"1.0.0","signature":"s"})", "no \"url\""},
      {R"({"version":"1.0.0","url":"http://a.example/x","signature":"s"})", "not HTTPS"},
      {R"({"version":"1.0.0","url":"file:///tmp/x","signature":"s"})", "not HTTPS"},
      {R"({"version":"1.0.0","url":"https://","signature":"s"})", "not HTTPS"},
      {R"({"version":"1.0.0","url":"https://a.example/x"})", "no \"signature\""},
      {R"({"version":"1.0.0","url":"https://a.example/x","signature":""})", "\"signature\""},
      {R"({"version":"1.0.0","url":"https://a.example/x","signature":"s","notes":7})", "\"notes\""},
      {R"({"version":"1.0.0","url":"https://a.example/x","signature":"s","date":{}})", "\"date\""},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_manifest(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_NE(parsed.error().text.find(c.why), std::string::npos)
        << c.text << " -> " << parsed.error().text;
  }
}

TEST(UpdateEvents, CarryTheirDataAsThePageReadsIt) {
  EXPECT_EQ(started_event(1234), R"({"event":"Started","data":{"contentLength":1234}})");
  // An unknown length is sent as null, so the page finds the key in either case.
  EXPECT_EQ(started_event(std::nullopt), R"({"event":"Started","data":{"contentLength":null}})");
  EXPECT_EQ(progress_event(65536), R"({"event":"Progress","data":{"chunkLength":65536}})");
  EXPECT_EQ(finished_event(), R"({"event":"Finished"})");
}

}  // namespace
}  // namespace pralix
