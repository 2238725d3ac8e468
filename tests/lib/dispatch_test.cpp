/*
 * Runs commands through dispatch_command and watches when, where and how often each one answers. A
 * command table entry gives the name, the mode, the argument kinds, the body and a fallback text.
 * An inline body answers before the dispatcher returns, while a pooled one answers later from
 * another thread, so those tests wait on the recorder from make_call. The last test checks the
 * rule the others lean on, that a Reply answers exactly once.
 */
#include "lib/dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>

#include "support/recording_reply.h"

namespace pralix {
namespace {

using nlohmann::json;
using testing::make_call;

TEST(Dispatch, UnknownNamesAreLeftToTheHost) {
  std::atomic<int> runs = 0;
  CommandTable table({{"live_stats",
                       Mode::Inline,
                       {},
                       [&](const Args&) {
                         ++runs;
                         return std::string("{}");
                       },
                       "{}"}});
  // Lookup is exact: a shorter name, other capitals, a trailing space and an empty name all miss.
  for (const char* name : {"live_stat", "Live_stats", "live_stats ", ""}) {
    auto [call, reply] = make_call(name, json::object());
    EXPECT_FALSE(dispatch_command(table, call));
    EXPECT_EQ(reply->answers(), 0);
    // On false the dispatcher has left the reply untouched, so the caller still owes the answer
    // and gives it here.
    call.reply.reject(command_not_found(call.command));
  }
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(command_not_found("live_stat"), "Command live_stat not found");
}

TEST(Dispatch, InlineAnswersBeforeReturning) {
  CommandTable table({{"open_system",
                       Mode::Inline,
                       {{"target", ArgKind::Text}},
                       [](const Args& a) { return json(a.text(0) == "apps").dump(); },
                       "false"}});
  auto [call, reply] = make_call("open_system", json{{"target", "apps"}, {"x", 1}});
  ASSERT_TRUE(dispatch_command(table, call));
  ASSERT_EQ(reply->answers(), 1);
  EXPECT_EQ(reply->wait()->text, "true");

  // A bad argument still returns true: the name was known and the call has been answered, here
  // with a rejection. False means only that no command has that name.
  auto [bad, bad_reply] = make_call("open_system", json::object());
  ASSERT_TRUE(dispatch_command(table, bad));
  ASSERT_EQ(bad_reply->answers(), 1);
  EXPECT_FALSE(bad_reply->wait()->ok);
}

TEST(Dispatch, TaskAnswersAfterReturningAndOffTheCallingThread) {
  // Holds the body back until the test has seen that no answer exists yet. Without it a fast pool
  // thread could answer before that check and make the test fail at random.
  std::latch released(1);
  std::atomic<std::thread::id> body_thread;
  CommandTable table({{"device_info",
                       Mode::TaskPool,
                       {},
                       [&](const Args&) {
                         released.wait();
                         body_thread = std::this_thread::get_id();
                         return std::string(R"({"platform":"macos"})");
                       },
                       "{}"}});
  auto [call, reply] = make_call("device_info", json::object());
  ASSERT_TRUE(dispatch_command(table, call));
  EXPECT_EQ(reply->answers(), 0);
  released.count_down();
  const auto answer = reply->wait();
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->text, R"({"platform":"macos"})");
  // body_thread is safe to compare here because the body stores it before returning the text that
  // wait() has already delivered.
  EXPECT_NE(body_thread.load(), std::this_thread::get_id());
  EXPECT_EQ(reply->answers(), 1);
}

TEST(Dispatch, TaskArgumentErrorArrivesAsALaterRejection) {
  CommandTable table({{"stress_cpu",
                       Mode::TaskPool,
                       {{"secs", ArgKind::U64}},
                       [](const Args&) { return std::string("[]"); },
                       "[]"}});
  // The text "10" is not converted to the number 10. For a pooled command the caller sees true
  // first and learns of the bad argument only through the reply.
  auto [call, reply] = make_call("stress_cpu", json{{"secs", "10"}});
  ASSERT_TRUE(dispatch_command(table, call));
  const auto answer = reply->wait();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->text,
            "invalid args `secs` for command `stress_cpu`: invalid type: string \"10\", "
            "expected u64");
}

TEST(Dispatch, PooledBodiesReadTheirArguments) {
  CommandTable table({{"usb_speed",
                       Mode::TaskPool,
                       {{"mount", ArgKind::Text}},
                       [](const Args& a) { return json(a.text(0)).dump(); },
                       "{}"}});
  // A pooled body may run after dispatch_command has returned, so the arguments must stay alive
  // until then. A text this long lives on the heap, where a dangling view is more likely to show
  // up as wrong output.
  const std::string mount = "/Volumes/A drive name too long for the small-string buffer";
  auto [call, reply] = make_call("usb_speed", json{{"mount", mount}});
  ASSERT_TRUE(dispatch_command(table, call));
  const auto answer = reply->wait();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->text, json(mount).dump());
}

// An exception from a body is not a rejection: the page gets ok with the entry's fallback text,
// here "[]". Task is covered here beside the two modes used elsewhere.
TEST(Dispatch, BodyThatThrowsAnswersTheFallbackInEveryMode) {
  for (const Mode mode : {Mode::Inline, Mode::TaskPool, Mode::Task}) {
    CommandTable table({{"startup_items",
                         mode,
                         {},
                         [](const Args&) -> std::string { throw std::runtime_error("broken"); },
                         "[]"}});
    auto [call, reply] = make_call("startup_items", json::object());
    ASSERT_TRUE(dispatch_command(table, call));
    const auto answer = reply->wait();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->text, "[]");
  }
}

TEST(Dispatch, ManyLongBodiesRunAtOnce) {
  // Every body waits for all the others: this only finishes if the pool runs them together.
  constexpr int kCalls = 40;
  std::latch all_running(kCalls);
  CommandTable table({{"software_updates",
                       Mode::TaskPool,
                       {},
                       [&](const Args&) {
                         all_running.arrive_and_wait();
                         return std::string("{}");
                       },
                       "{}"}});
  std::vector<std::shared_ptr<testing::RecordingReply>> replies;
  // All calls are sent before the first wait. Waiting inside this loop would block on the first
  // body, which cannot finish until the other 39 have arrived.
  for (int i = 0; i < kCalls; ++i) {
    auto [call, reply] = make_call("software_updates", json::object());
    ASSERT_TRUE(dispatch_command(table, call));
    replies.push_back(reply);
  }
  for (auto& reply : replies) {
    // The time limit turns a pool that is too small into a failed test instead of an endless wait:
    // with 39 threads, 39 bodies would block and the last would never start.
    const auto answer = reply->wait(std::chrono::seconds(20));
    ASSERT_TRUE(answer) << "bodies did not run together";
    EXPECT_EQ(answer->text, "{}");
  }
}

TEST(Reply, AnswersExactlyOnceAndRejectsWhenDropped) {
  auto recorder = std::make_shared<testing::RecordingReply>();
  {
    // The inner scope destroys the Reply before the count is read, so the count of 1 also shows
    // that the destructor adds no rejection after an answer was given.
    Reply reply(recorder);
    reply.resolve("1");
    reply.resolve("2");
    reply.reject("x");
  }
  EXPECT_EQ(recorder->answers(), 1);
  EXPECT_EQ(recorder->wait()->text, "1");

  auto dropped = std::make_shared<testing::RecordingReply>();
  { Reply reply(dropped); }
  // A Reply destroyed unanswered rejects, so a caller is not left waiting when a call is dropped.
  ASSERT_EQ(dropped->answers(), 1);
  EXPECT_FALSE(dropped->wait()->ok);
}

}  // namespace
}  // namespace pralix
