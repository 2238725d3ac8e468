#include "lib/share_airdrop.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <thread>

#include "lib/app_commands.h"
#include "platform/main_thread.h"
#include "support/dispatch_call.h"

namespace pralix {
namespace {

using namespace std::chrono_literals;

const MainThreadRunner kRunsAtOnce = [](std::function<void()> work) {
  work();
  return true;
};

TEST(ShareAirdrop, AnswersWhatTheRoutineSends) {
  for (const bool sent : {true, false}) {
    const bool answer = answer_from_main_thread(
        kRunsAtOnce, [sent](std::promise<bool> p) { p.set_value(sent); }, 5s);
    EXPECT_EQ(answer, sent);
  }
}

TEST(ShareAirdrop, EveryFailedHandOffIsFalse) {
  int runs = 0;
  const auto sends_true = [&runs](std::promise<bool> p) {
    ++runs;
    p.set_value(true);
  };
  const MainThreadRunner refuses = [](std::function<void()>) { return false; };
  const MainThreadRunner drops = [](std::function<void()> work) {
    work = nullptr;  // taken, then thrown away unrun
    return true;
  };
  std::function<void()> parked;
  const MainThreadRunner never_runs = [&parked](std::function<void()> work) {
    parked = std::move(work);
    return true;
  };
  // These know at once that no answer will come, and do not wait for the limit.
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(answer_from_main_thread(refuses, sends_true, 5s));
  EXPECT_FALSE(answer_from_main_thread(drops, sends_true, 5s));
  EXPECT_FALSE(answer_from_main_thread(
      kRunsAtOnce, [](std::promise<bool>) { /* ends without sending */ }, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);

  started = std::chrono::steady_clock::now();
  EXPECT_FALSE(answer_from_main_thread(never_runs, sends_true, 200ms));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
  EXPECT_EQ(runs, 0);
  parked();  // an answer after the wait has ended goes nowhere
  EXPECT_EQ(runs, 1);
}

TEST(ShareAirdrop, TheMainThreadRoutineAnswersFalseElsewhere) {
  int asked = 0;
  std::promise<bool> p;
  auto answer = p.get_future();
  airdrop_share_main(
      "https://pralix.app/r/k3J9",
      [&asked](std::string_view) {
        ++asked;
        return true;
      },
      std::move(p));
  EXPECT_FALSE(answer.get());
  EXPECT_EQ(asked, 0);
}

// Only a web address reaches the sharing service, whatever the case of its scheme; the service's
// own answer is the command's.
TEST(ShareAirdrop, OnlyWebAddressesAreHandedOver) {
  struct Case {
    std::string url;
    bool handed;
  };
  const Case cases[] = {
      {"https://pralix.app/r/k3J9", true}, {"http://192.168.1.5:8080/r?x=1", true},
      {"HTTPS://PRALIX.APP/r/k3J9", true}, {"hTtP://pralix.app", true},
      {"file:///etc/passwd", false},       {"javascript:alert(1)//https://pralix.app", false},
      {"ftp://pralix.app/r", false},       {"httpsx://pralix.app", false},
      {"https:pralix.app", false},         {"https://", false},
      {" https://pralix.app", false},      {"", false},
  };
  GMainContext* context = g_main_context_default();
  ASSERT_TRUE(g_main_context_acquire(context));  // this thread plays the event loop's
  for (const bool takes : {true, false}) {
    for (const Case& c : cases) {
      std::vector<std::string> offered;
      const bool answer =
          share_airdrop(c.url, platform::run_on_main_thread, [&](std::string_view url) {
            offered.emplace_back(url);
            return takes;
          });
      EXPECT_EQ(answer, c.handed && takes) << c.url;
      EXPECT_EQ(offered, c.handed ? std::vector{c.url} : std::vector<std::string>{}) << c.url;
    }
  }
  g_main_context_release(context);
}

// This platform has no AirDrop service: the call is answered false on the main thread too, and
// only a missing or mistyped address is an error.
TEST(ShareAirdrop, TheInlineCommandAnswersFalseHere) {
  AppState state;
  const CommandTable table = build_command_table(state);
  const Command* command = table.find("share_airdrop");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->mode, Mode::Inline);
  EXPECT_EQ(command->fallback, "false");

  GMainContext* context = g_main_context_default();
  ASSERT_TRUE(g_main_context_acquire(context));  // this thread plays the event loop's
  const auto answer =
      testing::call_inline(table, "share_airdrop", {{"url", "https://pralix.app/r/k3J9"}});
  g_main_context_release(context);
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.text, "false");

  const auto no_loop = testing::call_inline(table, "share_airdrop", {{"url", "not a url"}});
  EXPECT_EQ(no_loop.text, "false");

  const auto wrong = testing::call_inline(table, "share_airdrop", {{"url", 7}});
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.text,
            "invalid args `url` for command `share_airdrop`: invalid type: integer `7`, expected a "
            "string");
}

}  // namespace
}  // namespace pralix
