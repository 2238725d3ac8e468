/*
 * Runs Updater from check to download_and_install against a local HTTPS server and looks at the
 * returned error, the events given to the callback and what is left in the install folder. The
 * inherited ReleaseSite supplies the server, the keys, the options and the target path. A test
 * publishes an archive with its manifest, and may then serve another answer on one of the two
 * paths to bring in a single fault. The rid for an install comes from a check by the same Updater,
 * so a check precedes each install. Cases within one test share the server and the target, so a
 * case that installs must be followed by putting the old program back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/process_readings.h"
#include "support/release_site.h"
#include "support/tar_builder.h"
#include "support/without_file_override.h"
#include "update/archive.h"
#include "update/updater.h"
#include "util/spawn.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using testing::HttpsServer;
using testing::MinisignForm;

// ReleaseSite is inherited as protected, which still lets the test bodies use its members, because
// TEST_F derives each test from this fixture.
class UpdaterLinux : public ::testing::Test, protected testing::ReleaseSite {
 protected:
  // The outcome of one attempt: error is empty when the install succeeded, and events holds the
  // parsed callback texts in the order they came.
  struct Install {
    std::optional<UpdateError> error;
    std::vector<json> events;
  };

  // Checks with these options, then installs what the check offers.
  Install check_and_install(const UpdaterOptions& o, const std::string& label) {
    // One Updater serves both calls, since the rid found by its check is what the install is asked
    // for.
    Updater updater(o);
    const UpdateCheck checked = updater.check();
    if (const auto* error = std::get_if<UpdateError>(&checked)) {
      // ASSERT macros return without a value and cannot be used in a function that returns an
      // Install, so the failure is recorded here and the function is left by hand.
      ADD_FAILURE() << label << ": the check failed: " << error->text;
      return {*error, {}};
    }
    if (!std::holds_alternative<UpdateRecord>(checked)) {
      ADD_FAILURE() << label << ": the check offered nothing";
      // The made-up error keeps callers from taking an empty error for a finished install.
      return {UpdateError{"nothing offered"}, {}};
    }
    Install out;
    // The callback fills out.events while this call runs, so a failed install still hands back the
    // events that came before the failure.
    out.error = updater.download_and_install(
        std::get<UpdateRecord>(checked).rid,
        [&](std::string event) { out.events.push_back(json::parse(event)); });
    return out;
  }

  // A failed download: its error, no finish, and the installed program as it was.
  void expect_failed_download(const Install& install, std::string_view why,
                              const std::string& label) {
    // The error is dereferenced below, so it must exist; a failed ASSERT here leaves only this
    // helper, and the calling test goes on.
    ASSERT_TRUE(install.error) << label;
    EXPECT_NE(install.error->text.find(why), std::string::npos)
        << label << ": " << install.error->text;
    // Started and Progress may well have been reported before the failure, so only Finished is
    // ruled out.
    for (const json& event : install.events) EXPECT_NE(event.at("event"), "Finished") << label;
    expect_untouched(label);
  }

  void expect_untouched(const std::string& label) {
    EXPECT_EQ(testing::read_file(target), kOldProgram) << label;
    // Listing the whole folder also catches a partial or temporary file left beside the program.
    EXPECT_EQ(install_folder_entries(), std::vector<std::string>{"pralix"}) << label;
  }
};

TEST_F(UpdaterLinux, InstallsASignedReleaseAndReportsItsEventsInOrder) {
  const struct {
    const char* label;
    MinisignForm form;
    bool chunked;
  } cases[] = {{"prehashed, with a length", MinisignForm::Prehashed, false},
               {"legacy, chunked without a length", MinisignForm::Legacy, true}};
  for (const auto& c : cases) {
    // The case before has installed the new program, so the old one is put back; otherwise an
    // install that wrote nothing could still pass the content check below.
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
    // The manifest's own fields stay reachable through raw_json, here the archive address.
    EXPECT_EQ(record.raw_json.at("url"), server.url(kArchivePath));

    std::vector<json> events;
    const auto error = updater.download_and_install(
        record.rid, [&](std::string event) { events.push_back(json::parse(event)); });
    // The message is built only when the comparison fails, that is when error holds a value, so
    // error->text is not read on an empty optional.
    ASSERT_EQ(error, std::nullopt) << c.label << ": " << error->text;

    const auto archive_size = fs::file_size(archive);
    // Started, at least two Progress events and Finished make four, so a download reported in a
    // single piece would fail here.
    ASSERT_GE(events.size(), 4u) << c.label;  // several chunks
    // A chunked answer announces no length, so contentLength is null there and the archive's size
    // otherwise.
    EXPECT_EQ(events.front(),
              (json{{"event", "Started"},
                    {"data", {{"contentLength", c.chunked ? json() : json(archive_size)}}}}))
        << c.label;
    std::uint64_t received = 0;
    // The first and last events are checked on their own; with four events this visits indexes 1
    // and 2. Writing i + 1 on the left avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < events.size(); ++i) {
      ASSERT_EQ(events[i].at("event"), "Progress") << c.label;
      received += events[i].at("data").at("chunkLength").get<std::uint64_t>();
    }
    EXPECT_EQ(received, archive_size) << c.label;
    EXPECT_EQ(events.back(), (json{{"event", "Finished"}})) << c.label;

    EXPECT_EQ(testing::read_file(target), new_program()) << c.label;
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0755)) << c.label;
    EXPECT_EQ(install_folder_entries(), std::vector<std::string>{"pralix"}) << c.label;
    // Running the installed file shows that it is a working executable and not merely the right
    // bytes.
    const SpawnResult run = spawn_and_collect({.program = target, .limit = 30s});
    EXPECT_EQ(run.out, "0.4.0\n") << c.label;

    // A successful install uses up its rid, so asking for the same one again must give an error.
    EXPECT_TRUE(updater.download_and_install(record.rid, [](std::string) {}))
        << "an installed release is no longer pending";
  }
}

TEST_F(UpdaterLinux, RefusedReleasesLeaveTheInstalledProgramUntouched) {
  const std::string archive = packed_release();
  const std::string signature = sign(archive);
  const auto other_keys = testing::make_minisign_keys(dir, "other");
  // A well-formed signature over the very same archive, so the key is the only thing wrong with
  // it.
  const std::string by_other =
      testing::minisign_sign(other_keys, archive, "pralix", MinisignForm::Prehashed);
  std::string tampered = signature;
  // The searched text is 23 characters long and so is its replacement, so only the last letter
  // changes and the signature lines stay as they were.
  tampered.replace(tampered.find("trusted comment: pralix"), 23, "trusted comment: pralik");
  const fs::path link_folder = dir.path() / "linked";
  fs::create_directories(link_folder);
  // This entry has the program's name but is a symbolic link, and a correct signature must not be
  // enough to get it installed.
  fs::create_symlink("/bin/sh", link_folder / "pralix");
  const std::string linked = pack("linked");
  // One byte added after signing, while the manifest keeps the signature of the unchanged archive.
  const std::string changed = dir.write("changed.tar.gz", testing::read_file(archive) + "x");
  // Its pax attributes name the program "../pralix"; the ustar name alone would be harmless.
  const std::string climbing = dir.write(
      "climbing.tar.gz",
      testing::gzip_of(testing::tar_of({{"PaxHeaders/pralix", 'x', 0644, "18 path=../pralix\n"},
                                        {"pralix", '0', 0755, new_program()}})));

  // Says which call must refuse: a Check case never reaches the download, and an Install case must
  // first pass the check.
  enum class Stage { Check, Install };
  const struct {
    const char* label;
    std::string archive;
    json release;
    Stage refused_at;
    // A part of the expected error text, so that a release refused for some other reason fails the
    // test.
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
      {"signed archive holding a link", linked, manifest("0.4.0", sign(linked)), Stage::Install,
       "no plain file"},
      {"signed archive climbing out by its pax name", climbing, manifest("0.4.0", sign(climbing)),
       Stage::Install, "leaves its folder"},
      {"archive address not HTTPS", archive,
       [&] {
         // The address is refused for its scheme during the check. Nothing listens on the port, so
         // an attempt to connect would give a different error from the one expected.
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
      EXPECT_NE(std::get<UpdateError>(checked).text.find(c.why), std::string::npos)
          << c.label << ": " << std::get<UpdateError>(checked).text;
    } else {
      // The check offers the release even when its signature is bad, because signature and archive
      // contents are judged only during the install.
      ASSERT_TRUE(std::holds_alternative<UpdateRecord>(checked)) << c.label;
      const auto error =
          updater.download_and_install(std::get<UpdateRecord>(checked).rid, [](std::string) {});
      ASSERT_TRUE(error) << c.label;
      EXPECT_NE(error->text.find(c.why), std::string::npos) << c.label << ": " << error->text;
    }
    // Applies to both stages, and since no case installs anything, the old program need not be put
    // back between cases.
    expect_untouched(c.label);
  }
}

// Redirects are followed, relative ones included, but only to HTTPS addresses and not for ever.
TEST_F(UpdaterLinux, RedirectsAreFollowedOnlyToHttps) {
  const std::string archive = packed_release();
  json release = manifest("0.4.0", sign(archive));
  // The manifest points at the redirecting path, while publish still serves the archive at its
  // usual one.
  release["url"] = server.url("/moved");
  const std::string plain =
      "http://127.0.0.1:" + std::to_string(testing::unused_local_port()) + kArchivePath;
  const struct {
    const char* label;
    std::string location;
    const char* why;  // nothing when the release installs
  } cases[] = {
      {"to a path of the same server", kArchivePath, nullptr},
      {"to plain HTTP", plain, "redirected to an address that is not HTTPS"},
      {"to itself", "/moved", "too many redirects"},
  };
  for (const auto& c : cases) {
    // The first case installs the new program, and the later ones expect to find the old one
    // untouched.
    testing::write_file(target, kOldProgram);
    publish(archive, release);
    server.serve("/moved", {302, "", false, c.location});
    // The server's count runs on across the cases, so each case compares against its own starting
    // value.
    const int before = server.requests("/moved");
    const Install install = check_and_install(options(), c.label);
    if (!c.why) {
      EXPECT_EQ(install.error, std::nullopt) << c.label << ": " << install.error->text;
      EXPECT_EQ(testing::read_file(target), new_program()) << c.label;
      continue;
    }
    expect_failed_download(install, c.why, c.label);
    // A redirect to itself is asked for 21 times, the first request and twenty followed redirects,
    // before the updater gives up. The plain HTTP case asks once, as its target is another address
    // that is refused.
    EXPECT_EQ(server.requests("/moved") - before, c.location == "/moved" ? 21 : 1) << c.label;
  }
}

// "No newer release" only when the server said so; every failure on the way is an error.
TEST_F(UpdaterLinux, TellsAFailedCheckFromNoNewerRelease) {
  const std::string archive = packed_release();
  const std::string signature = sign(archive);
  const std::string refused_port = std::to_string(testing::unused_local_port());
  // A manifest that would offer an update if it arrived whole, so in the cases using it only the
  // transfer or the certificate can be at fault.
  const std::string newer = manifest("0.4.0", signature).dump();
  enum class Kind { None, Error };
  const struct {
    const char* label;
    HttpsServer::Answer answer;
    Kind kind;
    const char* why;  // for errors
    // Left empty, the endpoint from options() is used. The cases that set it never reach the
    // server, so their answer is only a filler.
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
      {"cut short, the connection dropped",
       {.body = newer.substr(0, newer.size() / 2),
        .announced_length = newer.size(),
        .dropped = true},
       Kind::Error,
       "could not be fetched: the download was cut short"},
      {"announcing more than it sends",
       {.body = newer, .announced_length = newer.size() + 10},
       Kind::Error,
       "could not be fetched: the download was cut short"},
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
       {200, newer},
       Kind::Error,
       "could not be fetched",
       "",
       false},
  };
  for (const auto& c : cases) {
    server.serve("/latest.json", c.answer);
    UpdaterOptions o = options();
    if (!c.endpoint.empty()) o.endpoints = {c.endpoint};
    // Without the database from options() nothing vouches for the server's certificate, so the
    // fetch must fail although the manifest behind it is good.
    if (!c.trusted) o.tls_database = nullptr;
    Updater updater(std::move(o));
    const UpdateCheck checked = updater.check();
    if (c.kind == Kind::None) {
      // NoUpdate and UpdateError are separate alternatives of the result, so a failure reported as
      // "no update" cannot pass for one.
      EXPECT_TRUE(std::holds_alternative<NoUpdate>(checked)) << c.label;
    } else {
      ASSERT_TRUE(std::holds_alternative<UpdateError>(checked)) << c.label;
      EXPECT_NE(std::get<UpdateError>(checked).text.find(c.why), std::string::npos)
          << c.label << ": " << std::get<UpdateError>(checked).text;
    }
  }
  // Counted over all the cases: a check reads the manifest alone and never asks for the archive.
  EXPECT_EQ(server.requests(kArchivePath), 0);
}

TEST_F(UpdaterLinux, AnArchiveCutShortIsAFailedDownload) {
  const std::string archive = packed_release();
  const std::string bytes = testing::read_file(archive);
  publish(archive, manifest("0.4.0", sign(archive)));
  // The second case sends the complete, rightly signed archive, so the announced length is the
  // only sign that something is missing.
  const struct {
    const char* label;
    HttpsServer::Answer answer;
  } cases[] = {
      {"cut at half, the connection dropped",
       {.body = bytes.substr(0, bytes.size() / 2),
        .announced_length = bytes.size(),
        .dropped = true}},
      {"announcing more than it sends", {.body = bytes, .announced_length = bytes.size() + 1000}},
  };
  for (const auto& c : cases) {
    // Replaces the archive's answer alone; the manifest published above stays valid, so the check
    // passes and the fault appears in the download.
    server.serve(kArchivePath, c.answer);
    const Install install = check_and_install(options(), c.label);
    // The cause must be named as a cut-off download, not as a signature that does not match, which
    // half an archive would also have.
    expect_failed_download(
        install, "the update could not be downloaded: the download was cut short", c.label);
    ASSERT_FALSE(install.events.empty()) << c.label;
    // Started carries the length the server announced, not the number of bytes that later arrive.
    EXPECT_EQ(
        install.events.front(),
        (json{{"event", "Started"}, {"data", {{"contentLength", *c.answer.announced_length}}}}))
        << c.label;
  }
}

// The archive is checked as its bytes were sent: a server naming its gzip archive's own bytes
// gzip-encoded is no different from one naming them plain, and the length it announces counts
// those bytes.
TEST_F(UpdaterLinux, TheArchiveIsCheckedAsSentWhateverItsContentEncoding) {
  const std::string archive = packed_release();
  const std::string bytes = testing::read_file(archive);
  publish(archive, manifest("0.4.0", sign(archive)));
  // The body is the gzip archive itself, not compressed a second time. A client that decoded it on
  // arrival would check the signature against the bare tar and refuse the release.
  server.serve(kArchivePath, {.body = bytes, .content_encoding = "gzip"});
  const Install install = check_and_install(options(), "gzip-encoded");
  ASSERT_EQ(install.error, std::nullopt) << install.error->text;
  EXPECT_EQ(testing::read_file(target), new_program());
  // Started, at least one Progress and Finished.
  ASSERT_GE(install.events.size(), 3u);
  EXPECT_EQ(install.events.front(),
            (json{{"event", "Started"}, {"data", {{"contentLength", bytes.size()}}}}));
  EXPECT_EQ(install.events.back(), (json{{"event", "Finished"}}));
  // Both requests ask for the bytes without any content encoding.
  for (const char* path : {"/latest.json", kArchivePath}) {
    EXPECT_EQ(server.request_header(path, "Accept-Encoding"), "identity") << path;
  }

  // The install above succeeded, so the old program is put back before a failure is expected to
  // leave it alone.
  testing::write_file(target, kOldProgram);
  // Every byte of the archive comes, yet being a single byte short of the announced length must
  // fail the download.
  server.serve(kArchivePath,
               {.body = bytes, .announced_length = bytes.size() + 1, .content_encoding = "gzip"});
  expect_failed_download(check_and_install(options(), "one byte announced too many"),
                         "the update could not be downloaded: the download was cut short",
                         "one byte announced too many");
}

// A chunked body is whole only with its final empty chunk: a connection closed after a whole
// chunk cuts it short, also when every byte of it came, and the page is never told that the
// download finished.
TEST_F(UpdaterLinux, AChunkedBodyWithoutItsFinalChunkIsCutShort) {
  const std::string archive = packed_release();
  const std::string bytes = testing::read_file(archive);
  const json release = manifest("0.4.0", sign(archive));
  const std::string text = release.dump();
  const auto unterminated = [](std::string body) {
    return HttpsServer::Answer{.body = std::move(body), .chunked = true, .unterminated = true};
  };
  // With "all of it" the JSON and the archive are complete and would be usable, so only the
  // missing final chunk can give the fault away.
  const struct {
    const char* label;
    std::size_t manifest_bytes, archive_bytes;
  } cases[] = {{"half of it", text.size() / 2, bytes.size() / 2},
               {"all of it", text.size(), bytes.size()}};
  for (const auto& c : cases) {
    server.serve("/latest.json", unterminated(text.substr(0, c.manifest_bytes)));
    const UpdateCheck checked = Updater(options()).check();
    const auto* error = std::get_if<UpdateError>(&checked);
    // The fallback text stands in when there is no error, so a check that wrongly succeeds fails
    // the comparison instead of dereferencing a null pointer.
    EXPECT_EQ(error ? error->text : "the check took the manifest",
              "the update manifest could not be fetched: the download was cut short")
        << c.label;

    // Puts a whole manifest back in place of the cut one, so the next check passes and the archive
    // is the only broken answer.
    publish(archive, release);
    server.serve(kArchivePath, unterminated(bytes.substr(0, c.archive_bytes)));
    const Install install = check_and_install(options(), c.label);
    expect_failed_download(
        install, "the update could not be downloaded: the download was cut short", c.label);
    ASSERT_FALSE(install.events.empty()) << c.label;
    // A chunked answer has no announced length, so contentLength is null.
    EXPECT_EQ(install.events.front(),
              (json{{"event", "Started"}, {"data", {{"contentLength", nullptr}}}}))
        << c.label;
  }
}

// A server sending a piece now and then is cut off at the deadline, not only after a silent read.
TEST_F(UpdaterLinux, TheCheckAndTheDownloadEndAtTheirDeadlines) {
  const std::string archive = packed_release();
  const json release = manifest("0.4.0", sign(archive));
  // 100 pieces 200 ms apart: the server cannot have sent it all within 20 s, forty times the
  // deadline below, and each read waits far less than its own limit.
  constexpr auto kTrickle = 100 * 200ms;
  const auto trickled = [](std::string body) {
    return HttpsServer::Answer{.body = std::move(body), .pieces = 100, .pause = 200ms};
  };
  // Ended before the server could have sent everything, so it did not wait for the body.
  const auto expect_cut_off = [&](std::chrono::steady_clock::time_point start, const char* label) {
    // The bound is the 20 s of sending and not the 500 ms deadline, so a slow machine does not
    // fail the test, while waiting for the whole body still would.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kTrickle)
        << label << " waited for the body";
  };

  server.serve("/latest.json", trickled(release.dump()));
  UpdaterOptions slow_check = options();
  // Only the check's deadline is shortened here, and only the download's further down, so each
  // test half meets the limit it is about.
  slow_check.check_deadline = 500ms;
  auto start = std::chrono::steady_clock::now();
  const UpdateCheck checked = Updater(slow_check).check();
  expect_cut_off(start, "the check");
  const auto* error = std::get_if<UpdateError>(&checked);
  EXPECT_EQ(error ? error->text : "the check outlived its deadline",
            "the update manifest could not be fetched: it took longer than the time allowed");

  // Replaces the trickled manifest with one sent normally; otherwise the slow answer would hold up
  // the check before the download begins.
  publish(archive, release);
  server.serve(kArchivePath, trickled(testing::read_file(archive)));
  UpdaterOptions slow_download = options();
  slow_download.download_deadline = 500ms;
  start = std::chrono::steady_clock::now();
  const Install install = check_and_install(slow_download, "download");
  expect_cut_off(start, "the download");
  expect_failed_download(install,
                         "the update could not be downloaded: it took longer than the time allowed",
                         "download");
}

// A signed archive that unpacks past the limit is refused without holding what it unpacks to.
TEST_F(UpdaterLinux, AnArchiveUnpackingPastTheLimitIsRefusedWithoutHoldingIt) {
  // The shift adds 8 MiB, enough to lie clearly beyond kMaxUnpackedSize.
  const std::uint64_t past_limit = kMaxUnpackedSize + (std::uint64_t(8) << 20);
  // The first tar gives itself away by the size in its header. The second declares only a small,
  // valid program, so the limit has to count all that is unpacked and not just the declared size.
  const struct {
    const char* label;
    std::string tar;
  } cases[] = {
      {"its file declared at 4 GiB",
       testing::tar_of(
           {{.name = "pralix", .mode = 0755, .declared_size = std::uint64_t(4) << 30}})},
      {"a small program, then zeros past the end",
       testing::tar_of({{"pralix", '0', 0755, new_program()}})},
  };
  for (const auto& c : cases) {
    const std::string archive = dir.write("bomb.tar.gz", testing::gzip_of(c.tar, past_limit));
    publish(archive, manifest("0.4.0", sign(archive)));
    // Building the archives may already have raised the peak, so it is reset to make VmHWM, the
    // highest resident size, tell about this install.
    ASSERT_TRUE(testing::reset_peak_memory(getpid()));
    const auto before = testing::status_bytes(getpid(), "VmHWM");
    const Install install = check_and_install(options(), c.label);
    const auto peak = testing::status_bytes(getpid(), "VmHWM");

    ASSERT_TRUE(install.error) << c.label;
    EXPECT_NE(install.error->text.find("unpacks to more than the largest program allowed"),
              std::string::npos)
        << c.label << ": " << install.error->text;
    expect_untouched(c.label);
    ASSERT_TRUE(before && peak) << c.label;
    // The resident counts are kept per thread and summed late, so the peak may lag a little.
    const std::uint64_t rise = *peak > *before ? *peak - *before : 0;
    // Holding the unpacked data would raise the peak by about the whole limit; a quarter of it
    // leaves room for ordinary buffers.
    EXPECT_LT(rise, kMaxUnpackedSize / 4)
        << c.label << ": the peak rose by " << (rise >> 20) << " MiB";
  }
}

TEST_F(UpdaterLinux, AnInstallThatMayNotWriteReportsTheError) {
  const std::string archive = packed_release();
  publish(archive, manifest("0.4.0", sign(archive)));
  Updater updater(options());
  // The check runs while the folder is still writable, so the install is the only step that meets
  // the missing permission.
  const UpdateCheck checked = updater.check();
  ASSERT_TRUE(std::holds_alternative<UpdateRecord>(checked));

  fs::permissions(install_dir, fs::perms(0555));
  std::optional<UpdateError> error;
  {
    // A process allowed to override file permissions, such as one run by root, would write despite
    // mode 0555. The block confines the restriction to this one call.
    testing::WithoutFileOverride unprivileged;
    error = updater.download_and_install(std::get<UpdateRecord>(checked).rid, [](std::string) {});
  }
  // Restored before the first ASSERT below, because a failed ASSERT leaves the test at once and
  // would keep the folder read-only.
  fs::permissions(install_dir, fs::perms(0755));
  ASSERT_TRUE(error);
  EXPECT_NE(error->text.find("cannot be written in " + install_dir.string()), std::string::npos)
      << error->text;
  // The system's own reason must come through beside the folder's name.
  EXPECT_NE(error->text.find("Permission denied"), std::string::npos) << error->text;
  expect_untouched("read-only folder");
}

}  // namespace
}  // namespace pralix
