#include "lib/app_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <thread>

#include "support/answer_files.h"
#include "support/dispatch_call.h"
#include "support/fake_tools.h"
#include "support/recording_reply.h"

namespace pralix {
namespace {

using nlohmann::ordered_json;

ordered_json call_inline(const CommandTable& table, const char* name) {
  auto [call, reply] = testing::make_call(name, nlohmann::json::object());
  EXPECT_TRUE(dispatch_command(table, call));
  EXPECT_EQ(reply->answers(), 1);  // answered before dispatch returned
  const auto answer = reply->wait(std::chrono::milliseconds(0));
  EXPECT_TRUE(answer && answer->ok);
  return answer ? ordered_json::parse(answer->text) : ordered_json();
}

TEST(AppCommands, LiveStatsIsInlineWithTheZeroRecordAsFallback) {
  AppState state;
  const CommandTable table = build_command_table(state);
  const Command* command = table.find("live_stats");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->mode, Mode::Inline);
  EXPECT_TRUE(command->args.empty());
  EXPECT_EQ(command->fallback, to_json(LiveStats{}));
}

// Reads this machine: only what holds on any machine is checked.
TEST(AppCommands, LiveStatsReadsThisMachine) {
  AppState state;
  const CommandTable table = build_command_table(state);
  call_inline(table, "live_stats");
  // Process times move in clock ticks; a short gap keeps one tick from weighing much.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const ordered_json s = call_inline(table, "live_stats");

  std::vector<std::string> keys;
  for (const auto& item : s.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"cpu_pct", "per_core", "mem_used_gb", "mem_total_gb",
                                            "swap_used_gb", "net_down_mbps", "net_up_mbps",
                                            "processes", "top"}));
  EXPECT_GE(s["cpu_pct"].get<double>(), 0.0);
  EXPECT_LE(s["cpu_pct"].get<double>(), 100.0);
  ASSERT_EQ(s["per_core"].size(), static_cast<size_t>(::sysconf(_SC_NPROCESSORS_ONLN)));
  for (const auto& core : s["per_core"]) {
    EXPECT_GE(core.get<double>(), 0.0);
    EXPECT_LE(core.get<double>(), 100.0);
    EXPECT_EQ(core.get<double>(), std::round(core.get<double>()));
  }
  EXPECT_GT(s["mem_total_gb"].get<double>(), 0.0);
  EXPECT_LE(s["mem_used_gb"].get<double>(), s["mem_total_gb"].get<double>());
  EXPECT_GE(s["swap_used_gb"].get<double>(), 0.0);
  EXPECT_GE(s["net_down_mbps"].get<double>(), 0.0);
  EXPECT_GE(s["net_up_mbps"].get<double>(), 0.0);
  EXPECT_GE(s["processes"].get<std::uint64_t>(), 2u);  // init and this test at least

  const auto& top = s["top"];
  EXPECT_GE(top.size(), 1u);
  EXPECT_LE(top.size(), 8u);
  EXPECT_LE(top.size(), s["processes"].get<std::uint64_t>());
  for (size_t i = 0; i < top.size(); ++i) {
    const double pct = top[i]["cpu_pct"].get<double>();
    EXPECT_GE(pct, 0.0);
    EXPECT_LE(pct, 100.0);
    if (i > 0) {
      EXPECT_LE(pct, top[i - 1]["cpu_pct"].get<double>());
    }
    EXPECT_TRUE(top[i]["name"].is_string());
    EXPECT_TRUE(top[i]["mem_mb"].is_number_unsigned());
  }
}

// What each command answers when its body fails, its result's empty form, is its file under
// fallbacks/, which the page's tests read through its calls: a command without one fails here.
TEST(AppCommands, EveryCommandFallsBackToItsAnswerFile) {
  AppState state;
  const CommandTable table = build_command_table(state);
  ASSERT_FALSE(table.commands().empty());
  for (const Command& command : table.commands()) {
    EXPECT_ANSWER("fallbacks/" + std::string(command.name), command.fallback);
  }
}

TEST(AppCommands, InspectionCommandsRunOnThePoolWithoutArguments) {
  AppState state;
  const CommandTable table = build_command_table(state);
  for (const char* name :
       {"this_ids", "full_serial", "cpuz_info", "fan_speeds", "gpu_sample", "win_extra",
        "battery_sample", "startup_items", "list_apps", "device_info", "security_checks",
        "hardware_details", "deep_info", "storage_scan", "software_updates"}) {
    const Command* command = table.find(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->mode, Mode::TaskPool) << name;
    EXPECT_TRUE(command->args.empty()) << name;
  }
}

TEST(AppCommands, TheCableCommandsAndTheirModes) {
  AppState state;
  const CommandTable table = build_command_table(state);
  const std::pair<const char*, Mode> commands[] = {
      {"ios_devices", Mode::TaskPool}, {"android_devices", Mode::TaskPool},
      {"cable_peek", Mode::TaskPool},  {"phone_keys", Mode::Task},
      {"phone_vibrate", Mode::Task},
  };
  for (const auto& [name, mode] : commands) {
    const Command* command = table.find(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->mode, mode) << name;
  }
  EXPECT_EQ(table.find("phone_keys")->args.size(), 1u);
}

// A reader that breaks down: the commands that use it answer their empty records, not an error.
TEST(AppCommands, ABrokenSystemReaderGivesTheEmptyRecords) {
  struct BrokenFacts : platform::SystemFacts {
    std::vector<std::string> processor_brands() override { throw std::runtime_error("broken"); }
    std::optional<std::uint64_t> physical_cores() override { throw std::runtime_error("broken"); }
    platform::MemoryReading memory() override { throw std::runtime_error("broken"); }
    std::vector<platform::DiskReading> disks() override { throw std::runtime_error("broken"); }
    std::vector<std::string> interface_names() override { throw std::runtime_error("broken"); }
    platform::OsReading os() override { throw std::runtime_error("broken"); }
  };
  AppState state;
  state.inspect.system = std::make_shared<BrokenFacts>();
  const CommandTable table = build_command_table(state);
  for (const char* name : {"device_info", "hardware_details", "deep_info"}) {
    EXPECT_EQ(testing::call_command(table, name), table.find(name)->fallback) << name;
  }
}

// Quitting does not wait for bodies still running: the table and the state that a body uses stay
// with it until it ends (the sanitizers catch a body reading a state already gone).
TEST(AppCommands, ARunningBodyKeepsTheStateItUses) {
  testing::FakeTools tools;  // nothing of this machine answers for the other tools
  testing::TempDir dir;
  const std::string started = dir / "started";
  const std::string release = dir / "release";
  ASSERT_EQ(mkfifo(release.c_str(), 0600), 0);
  // `sysctl` holds the body until the test writes to the pipe, then answers as an Apple chip.
  const auto sysctl = dir.write_script(
      "sysctl", ": > '" + started + "'; read line < '" + release + "'; printf 'Apple M1\\n'");

  auto state = std::make_shared<AppState>();
  state->inspect.tool_paths["sysctl"] = sysctl.string();
  auto table = std::make_unique<CommandTable>(build_command_table(state));
  auto [call, reply] = testing::make_call("deep_info", nlohmann::json::object());
  ASSERT_TRUE(dispatch_command(*table, call));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(started) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(started));

  // The owners let go, as a quit does; then the body goes on with its next tools.
  table.reset();
  const std::weak_ptr<AppState> watched = state;
  state.reset();
  EXPECT_FALSE(watched.expired());
  const int fd = open(release.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "\n", 1), 1);
  close(fd);

  const auto answer = reply->wait();
  ASSERT_TRUE(answer && answer->ok);
  EXPECT_TRUE(nlohmann::json::parse(answer->text)["apple_silicon"].get<bool>());
  // The last call gone, so is the state (the reply is sent just before the task lets go).
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !watched.expired() && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace pralix
