/*
 * Runs the updater against an HTTPS release site and an installed program on disk. A test
 * publishes an archive with its manifest, or serves a bare answer, then calls check(); where that
 * yields a record, its rid is what download_and_install() takes to fetch, verify and install.
 * Errors come back as values and are matched by a piece of their text. The site, keys and install
 * folder belong to the fixture, so table cases within one test share them, and each case sets up
 * again what it depends on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/updater.h"
#include "support/release_site.h"
#include "support/without_file_override.h"
#include "util/spawn.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HttpsServer;
using testing::MinisignForm;

class UpdaterLinux : public ::testing::Test, protected testing::ReleaseSite {
 protected:
  // The folder listing matters as much as the content: a refused install must not leave a
  // temporary or half-written file beside the program.
  void expect_untouched(const std::string& label) {
    EXPECT_EQ(testing::read_file(target), kOldProgram) << label;
    EXPECT_EQ(install_folder_entries(), std::vector<std::string>{"pralix"}) << label;
  }
};

// The two cases cross signature form with transfer form, so both signature kinds and both ways of
// sending the body are covered in two runs.
TEST_F(UpdaterLinux, InstallsASignedReleaseAndReportsItsEventsInOrder) {
  const struct {
    const char* label;
    MinisignForm form;
    bool chunked;
  } cases[] = {{"prehashed, with a length", MinisignForm::Prehashed, false},
               {"legacy, chunked without a length", MinisignForm::Legacy, true}};
  for (const auto& c : cases) {
    // The previous case left the new program here; without this reset the second case could pass
    // without installing anything.
    testing::write_file(target, kOldProgram);
    const std::string archive = packed_release();
    publish(archive, manifest("0.4.0", testing::minisign_sign(keys, archive, "pralix", c.form)),
            c.chunked);
    Updater updater(options());

    const UpdateCheck checked = updater.check();
    ASSERT_TRUE(std::holds_alternative<UpdateRecord>(checked)) << c.label;
    const auto& record = std::get<UpdateRecord>(checked);
    EXPECT_EQ(record.current_version, "0.3.3");
    EXPECT_EQ(record.version, "0.4.0");
    EXPECT_EQ(record.body, "Faster checks");
    EXPECT_EQ(record.date, "2025-03-01T10:00:00Z");
    EXPECT_EQ(record.raw_json.at("url"), server.url(kArchivePath));

    std::vector<json> events;
    // Events arrive as JSON text and are parsed at once, so a malformed event throws inside the
    // callback.
    const auto error = updater.download_and_install(
        record.rid, [&](std::string event) { events.push_back(json::parse(event)); });
    // The streamed text is evaluated only when the assertion fails, and then error holds a value.
    ASSERT_EQ(error, std::nullopt) << c.label << ": " << error->text;

    const auto archive_size = fs::file_size(archive);
    // Four is Started, Finished and at least two Progress events between them, so the archive must
    // have come in more than one piece.
    ASSERT_GE(events.size(), 4u) << c.label;  // several chunks
    // A chunked answer carries no length, so contentLength is expected to be JSON null rather than
    // 0 or absent.
    EXPECT_EQ(events.front(),
              (json{{"event", "Started"},
                    {"data", {{"contentLength", c.chunked ? json() : json(archive_size)}}}}))
        << c.label;
    std::uint64_t received = 0;
    // Skips the first and last event: with 5 events, i runs from 1 to 3. The chunk lengths are
    // increments, not running totals, so their sum must equal the archive size.
    for (size_t i = 1; i + 1 < events.size(); ++i) {
      ASSERT_EQ(events[i].at("event"), "Progress") << c.label;
      received += events[i].at("data").at("chunkLength").get<std::uint64_t>();
    }
    EXPECT_EQ(received, archive_size) << c.label;
    EXPECT_EQ(events.back(), (json{{"event", "Finished"}})) << c.label;

    EXPECT_EQ(testing::read_file(target), new_program()) << c.label;
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0755)) << c.label;
    EXPECT_EQ(install_folder_entries(), std::vector<std::string>{"pralix"}) << c.label;
    // Running the file shows that the installed program really executes, beyond having the right
    // bytes and mode.
    const SpawnResult run = spawn_and_collect({.program = target});
    EXPECT_EQ(run.out, "0.4.0\n") << c.label;

    // A returned value means an error here: the rid was used up by the successful install, so a
    // second attempt must fail.
    EXPECT_TRUE(updater.download_and_install(record.rid, [](std::string) {}))
        << "an installed release is no longer pending";
  }
}

TEST_F(UpdaterLinux, RefusedReleasesLeaveTheInstalledProgramUntouched) {
  const std::string archive = packed_release();
  const std::string signature =
      testing::minisign_sign(keys, archive, "pralix", MinisignForm::Prehashed);
  const auto other_keys = testing::make_minisign_keys(dir, "other");
  const std::string by_other =
      testing::minisign_sign(other_keys, archive, "pralix", MinisignForm::Prehashed);
  // Both strings are 23 characters long, so just the final x becomes k and everything after it
  // stays in place. If the text were missing, replace would throw instead of leaving an unchanged
  // signature.
  std::string tampered = signature;
  tampered.replace(tampered.find("trusted comment: pralix"), 23, "trusted comment: pralik");
  const fs::path link_folder = dir.path() / "linked";
  fs::create_directories(link_folder);
  // This archive is signed with the right key below, so the refusal has to come from looking at
  // what is packed, not from the signature.
  fs::create_symlink("/bin/sh", link_folder / "pralix");
  const std::string linked = pack("linked");
  // One extra byte at the end is enough to make the signature for the original archive stop
  // matching.
  const std::string changed = dir.write("changed.tar.gz", testing::read_file(archive) + "x");

  // Tells which call has to refuse: a bad address is already known from the manifest, while
  // signature and content faults show up once the archive is fetched.
  enum class Stage { Check, Install };
  const struct {
    const char* label;
    std::string archive;
    json release;
    Stage refused_at;
    const char* why;
  } cases[] = {
      {"no valid signature", archive, manifest("0.4.0", "no signature at all"), Stage::Install,
       "not a minisign signature"},
      {"archive changed after signing", changed, manifest("0.4.0", signature), Stage::Install,
       "does not match"},
      {"signed by another key", archive, manifest("0.4.0", by_other), Stage::Install,
       "another key"},
      {"tampered trusted comment", archive, manifest("0.4.0", tampered), Stage::Install,
       "trusted comment"},
      {"signed archive holding a link", linked,
       manifest("0.4.0", testing::minisign_sign(keys, linked, "pralix", MinisignForm::Prehashed)),
       Stage::Install, "no plain file"},
      {"archive address not HTTPS", archive,
       [&] {
         // Only the address differs from a valid manifest, so nothing else can explain the
         // refusal.
         json m = manifest("0.4.0", signature);
         m["url"] = "http://127.0.0.1:" + std::to_string(testing::unused_local_port()) + "/a";
         return m;
       }(),
       Stage::Check, "not HTTPS"},
  };
  for (const auto& c : cases) {
    publish(c.archive, c.release);
    Updater updater(options());
    const UpdateCheck checked = updater.check();
    if (c.refused_at == Stage::Check) {
      ASSERT_TRUE(std::holds_alternative<UpdateError>(checked)) << c.label;
      // Matching the reason keeps a case from passing because of some unrelated error.
      EXPECT_NE(std::get<UpdateError>(checked).text.find(c.why), std::string::npos)
          << c.label << ": " << std::get<UpdateError>(checked).text;
    } else {
      ASSERT_TRUE(std::holds_alternative<UpdateRecord>(checked)) << c.label;
      const auto error =
          updater.download_and_install(std::get<UpdateRecord>(checked).rid, [](std::string) {});
      ASSERT_TRUE(error) << c.label;
      EXPECT_NE(error->text.find(c.why), std::string::npos) << c.label << ": " << error->text;
    }
    expect_untouched(c.label);
  }
}

TEST_F(UpdaterLinux, ARedirectToPlainHttpIsRefused) {
  const std::string archive = packed_release();
  json release =
      manifest("0.4.0", testing::minisign_sign(keys, archive, "pralix", MinisignForm::Prehashed));
  // The manifest's own address is HTTPS, so check() accepts it and the refusal can only come while
  // downloading.
  release["url"] = server.url("/moved");
  publish(archive, release);
  // Nobody listens on this port. Following the redirect would give a connection error, whose text
  // would not match the one expected below.
  const std::string plain =
      "http://127.0.0.1:" + std::to_string(testing::unused_local_port()) + kArchivePath;
  server.serve("/moved", {302, "", false, plain});

  Updater updater(options());
  const UpdateCheck checked = updater.check();
  ASSERT_TRUE(std::holds_alternative<UpdateRecord>(checked));
  const auto error =
      updater.download_and_install(std::get<UpdateRecord>(checked).rid, [](std::string) {});
  ASSERT_TRUE(error);
  EXPECT_NE(error->text.find("redirected to an address that is not HTTPS"), std::string::npos)
      << error->text;
  // One request proves that the redirect answer was really reached, and that it was not asked for
  // again.
  EXPECT_EQ(server.requests("/moved"), 1);
  expect_untouched("redirect");
}

// "No newer release" only when the server said so; every failure on the way is an error.
TEST_F(UpdaterLinux, TellsAFailedCheckFromNoNewerRelease) {
  const std::string archive = packed_release();
  const std::string signature =
      testing::minisign_sign(keys, archive, "pralix", MinisignForm::Prehashed);
  // A port without a listener serves two cases: over HTTPS the connection fails, over plain HTTP
  // the address itself is refused.
  const std::string refused_port = std::to_string(testing::unused_local_port());
  enum class Kind { None, Error };
  // The version cases sit at or below the running 0.3.3: 0.3.3-rc.1 counts as older, since a
  // pre-release comes before its release.
  const struct {
    const char* label;
    HttpsServer::Answer answer;
    Kind kind;
    const char* why;  // for errors
    // Empty keeps the endpoint from options(); a value replaces the whole list.
    std::string endpoint = {};
    bool trusted = true;
  } cases[] = {
      {"same version", {200, manifest("0.3.3", signature).dump()}, Kind::None, ""},
      {"older version", {200, manifest("0.3.2", signature).dump()}, Kind::None, ""},
      {"pre-release of the running version",
       {200, manifest("0.3.3-rc.1", signature).dump()},
       Kind::None,
       ""},
      {"no content", {204}, Kind::None, ""},
      {"not found", {404, "gone"}, Kind::Error, "HTTP 404"},
      {"server error", {500, "oops"}, Kind::Error, "HTTP 500"},
      {"not JSON", {200, "<html>"}, Kind::Error, "not JSON"},
      {"no version",
       {200, R"({"url":"https://a.example/x","signature":"s"})"},
       Kind::Error,
       "no \"version\""},
      {"nobody listening",
       {200},
       Kind::Error,
       "could not be fetched",
       "https://127.0.0.1:" + refused_port + "/latest.json"},
      {"plain HTTP endpoint",
       {200},
       Kind::Error,
       "not HTTPS",
       "http://127.0.0.1:" + refused_port + "/latest.json"},
      {"certificate nobody vouches for",
       {200, manifest("0.4.0", signature).dump()},
       Kind::Error,
       "could not be fetched",
       "",
       false},
  };
  for (const auto& c : cases) {
    server.serve("/latest.json", c.answer);
    UpdaterOptions o = options();
    if (!c.endpoint.empty()) o.endpoints = {c.endpoint};
    // Without the fixture's database nothing vouches for the server's certificate. The manifest
    // offers a newer 0.4.0, so accepting the connection would show up as a record instead of an
    // error.
    if (!c.trusted) o.tls_database = nullptr;
    Updater updater(std::move(o));
    const UpdateCheck checked = updater.check();
    if (c.kind == Kind::None) {
      EXPECT_TRUE(std::holds_alternative<NoUpdate>(checked)) << c.label;
    } else {
      ASSERT_TRUE(std::holds_alternative<UpdateError>(checked)) << c.label;
      EXPECT_NE(std::get<UpdateError>(checked).text.find(c.why), std::string::npos)
          << c.label << ": " << std::get<UpdateError>(checked).text;
    }
  }
  // Checked once after all cases: a check by itself must never fetch the archive.
  EXPECT_EQ(server.requests(kArchivePath), 0);
}

TEST_F(UpdaterLinux, AnInstallThatMayNotWriteReportsTheError) {
  const std::string archive = packed_release();
  publish(archive, manifest("0.4.0", testing::minisign_sign(keys, archive, "pralix",
                                                            MinisignForm::Prehashed)));
  Updater updater(options());
  const UpdateCheck checked = updater.check();
  ASSERT_TRUE(std::holds_alternative<UpdateRecord>(checked));

  // Takes write permission from the folder after the check, so the install is the step that meets
  // it.
  fs::permissions(install_dir, fs::perms(0555));
  std::optional<UpdateError> error;
  {
    // Root may write despite mode 0555, so the install runs within this scope to make the folder's
    // mode count. The result is declared outside because it is examined after the scope ends.
    testing::WithoutFileOverride unprivileged;
    error = updater.download_and_install(std::get<UpdateRecord>(checked).rid, [](std::string) {});
  }
  // Restored before the assertions: a failing ASSERT returns at once and would otherwise leave a
  // folder whose entries cannot be removed.
  fs::permissions(install_dir, fs::perms(0755));
  ASSERT_TRUE(error);
  EXPECT_NE(error->text.find("cannot be written in " + install_dir.string()), std::string::npos)
      << error->text;
  EXPECT_NE(error->text.find("Permission denied"), std::string::npos) << error->text;
  expect_untouched("read-only folder");
}

}  // namespace
}  // namespace pralix
