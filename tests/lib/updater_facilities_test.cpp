/*
 * Drives the updater's check and download_and_install commands against a release site served by
 * the fixture, watching both the answers and the events on the page's channel. A check answers
 * with a record holding a rid; the install takes that rid and an onEvent id, under which its
 * events are sent. Events are collected behind a mutex, so they may arrive from a thread other
 * than the test's.
 */
#include "lib/updater_facilities.h"

#include <gtest/gtest.h>

#include <mutex>

#include "support/recording_reply.h"
#include "support/release_site.h"

namespace pralix {
namespace {

using nlohmann::json;
using testing::RecordingReply;

class UpdaterFacilities : public ::testing::Test, protected testing::ReleaseSite {
 protected:
  // What the page's channel received. The updater's work holds it too, so a call that gave no
  // answer in time can still end without the fixture.
  struct Channel {
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, json>> sent;
  };

  UpdaterFacilities()
      : facilities_(updater_facilities(std::make_shared<Updater>(options()),
                                       [channel = channel_](std::uint64_t id, std::string text) {
                                         std::lock_guard lock(channel->mutex);
                                         channel->sent.emplace_back(id, json::parse(text));
                                       })) {}

  // A wait that ends empty becomes a failed answer naming the command, so the caller's assertion
  // prints the cause. A command absent from the table throws from at().
  RecordingReply::Answer call(const std::string& command, const json& args) {
    auto recorder = std::make_shared<RecordingReply>();
    facilities_.at(command)(args, Reply(recorder));
    return recorder->wait().value_or(
        RecordingReply::Answer{false, command + " gave no answer within 30 s"});
  }

  // Returns a copy made under the lock, so tests can walk it without holding the mutex.
  std::vector<std::pair<std::uint64_t, json>> sent() {
    std::lock_guard lock(channel_->mutex);
    return channel_->sent;
  }

  // Must stay declared before facilities_, whose initialiser copies this pointer into the sending
  // callback.
  const std::shared_ptr<Channel> channel_ = std::make_shared<Channel>();
  FacilityTable facilities_;
};

TEST_F(UpdaterFacilities, ChecksThenInstallsWithEventsOnThePagesChannel) {
  const std::string archive = packed_release();
  publish(archive, manifest("0.4.0", sign(archive)));

  const auto checked = call("plugin:updater|check", json::object());
  ASSERT_TRUE(checked.ok) << checked.text;
  const json record = json::parse(checked.text);
  // The raw text is searched because the parsed json sorts its keys and would hide their order.
  EXPECT_TRUE(checked.text.starts_with(R"({"rid":)")) << checked.text;
  EXPECT_NE(checked.text.find(R"(,"currentVersion":"0.3.3","version":"0.4.0","date":)"),
            std::string::npos)
      << checked.text;

  const auto installed =
      call("plugin:updater|download_and_install", {{"onEvent", 7u}, {"rid", record.at("rid")}});
  ASSERT_TRUE(installed.ok) << installed.text;
  EXPECT_EQ(installed.text, "null");
  // Read straight after the answer, without waiting, so the events have to be sent before the
  // reply. Three is the least: Started, one Progress, Finished.
  const auto events = sent();
  ASSERT_GE(events.size(), 3u);
  for (const auto& [channel, event] : events) EXPECT_EQ(channel, 7u) << event;
  EXPECT_EQ(events.front().second.at("event"), "Started");
  EXPECT_EQ(events[1].second.at("event"), "Progress");
  EXPECT_EQ(events.back().second, (json{{"event", "Finished"}}));
  EXPECT_EQ(testing::read_file(target), new_program());
}

// HTTP 204 is a successful check with nothing to offer, while 503 rejects the command with the
// status in its text.
TEST_F(UpdaterFacilities, AnswersNullForNoNewerReleaseAndRejectsAFailedCheck) {
  server.serve("/latest.json", {204});
  const auto none = call("plugin:updater|check", json::object());
  EXPECT_TRUE(none.ok) << none.text;
  EXPECT_EQ(none.text, "null");

  server.serve("/latest.json", {503, "busy"});
  const auto failed = call("plugin:updater|check", json::object());
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.text, "the update manifest could not be fetched: the server answered HTTP 503");
}

TEST_F(UpdaterFacilities, RejectsBadArgumentsAndUnknownReleases) {
  // A string where a number belongs is an invalid type, a negative integer an invalid value. The
  // last case is well formed, but no check has run, so no release is pending under 99.
  const struct {
    json args;
    const char* error;
  } cases[] = {
      {{{"rid", 1u}},
       "invalid args `onEvent` for command `download_and_install`: command download_and_install "
       "missing required key onEvent"},
      {{{"onEvent", 1u}, {"rid", "1"}},
       "invalid args `rid` for command `download_and_install`: invalid type: string \"1\", "
       "expected u64"},
      {{{"onEvent", -1}, {"rid", 1u}},
       "invalid args `onEvent` for command `download_and_install`: invalid value: integer `-1`, "
       "expected u64"},
      {{{"onEvent", 1u}, {"rid", 99u}}, "no update is pending under this id"},
  };
  for (const auto& c : cases) {
    const auto answer = call("plugin:updater|download_and_install", c.args);
    EXPECT_FALSE(answer.ok) << c.args;
    EXPECT_EQ(answer.text, c.error) << c.args;
  }
  // A refused install must send no event and leave the installed program untouched.
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(testing::read_file(target), kOldProgram);
}

}  // namespace
}  // namespace pralix
