// Quitting the test host while a drive test runs, as a user quits the program: the host ends
// only once the test has removed its files, so the stick keeps what it held before and the next
// test there runs to its end.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/temp_dir.h"
#include "support/test_host_process.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

constexpr std::uint64_t kMiB = 1024 * 1024;
// What the test keeps free of the stick's space.
constexpr std::uint64_t kReserve = 64 * kMiB;

std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A stick under a folder that stands in for /Volumes, holding one file of the user's.
class StickHost {
 public:
  StickHost() : stick_(dir_.path() / "Volumes/STICK") {
    fs::create_directories(stick_);
    fs::create_directories(dir_.path() / "home");
    testing::write_file(stick_ / "photo.jpg", "mine");
  }

  const fs::path& stick() const { return stick_; }

  // A host that sees the stick with `free_bytes` free.
  std::unique_ptr<testing::TestHostProcess> start(std::uint64_t free_bytes) {
    const json disk = {{"name", "STICK"},
                       {"mount", "/Volumes/STICK"},
                       {"file_system", "exfat"},
                       {"total_bytes", 64'000'000'000},
                       {"available_bytes", free_bytes},
                       {"removable", true}};
    const json settings = {{"file_roots", {{"/Volumes", (dir_.path() / "Volumes").string()}}},
                           {"system", {{"disks", json::array({disk})}}}};
    const fs::path file = dir_.path() / "inspection.json";
    testing::write_file(file, settings.dump());
    return std::make_unique<testing::TestHostProcess>(
        (dir_.path() / "home").string(), std::vector<std::string>{"--inspection", file.string()});
  }

 private:
  testing::TempDir dir_;
  fs::path stick_;
};

// The test's record once `holds` is true of it (after at most 60 s).
json status_once(testing::TestHostProcess& host, const std::function<bool(const json&)>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  json status;
  for (;;) {
    status = json::parse(host.call("usb_verify_status").body, nullptr, false);
    if (!status.is_object()) return status;
    if (holds(status) || std::chrono::steady_clock::now() > deadline) return status;
    std::this_thread::sleep_for(5ms);
  }
}

// A host whose test on the stick is writing: room for 4 GiB of blocks, so that it is still
// writing when the host is told to quit.
std::unique_ptr<testing::TestHostProcess> host_mid_test(StickHost& stick) {
  auto host = stick.start(kReserve + 4096 * kMiB);
  EXPECT_EQ(host->call("usb_verify_start", {{"mount", "/Volumes/STICK"}, {"maxGb", 0}}).body,
            "true");
  const json writing = status_once(
      *host, [](const json& s) { return s.value("written_bytes", std::uint64_t{0}) > 0; });
  EXPECT_EQ(writing.value("phase", ""), "write") << writing;
  EXPECT_TRUE(fs::exists(stick.stick() / "Pralix_check/00000.dat"));
  return host;
}

// The stick holds only the user's file, and a test there runs to its end.
void expect_the_stick_as_it_was(StickHost& stick) {
  EXPECT_EQ(entries(stick.stick()), std::vector<std::string>{"photo.jpg"});
  auto host = stick.start(kReserve + 2 * kMiB);
  ASSERT_EQ(host->call("usb_verify_start", {{"mount", "/Volumes/STICK"}, {"maxGb", 0}}).body,
            "true");
  const json end =
      status_once(*host, [](const json& s) { return s.value("running", true) == false; });
  EXPECT_EQ(end.value("phase", ""), "done") << end;
  EXPECT_EQ(end.value("verified_bytes", std::uint64_t{0}), 2 * kMiB) << end;
  EXPECT_EQ(host->stop(), 0);
  EXPECT_EQ(entries(stick.stick()), std::vector<std::string>{"photo.jpg"});
}

TEST(HostDriveTest, QuittingMidTestLeavesTheStickAsItWas) {
  StickHost stick;
  EXPECT_EQ(host_mid_test(stick)->stop(), 0);
  expect_the_stick_as_it_was(stick);
}

// A second signal while the host quits (a user pressing Ctrl-C again, a service manager
// insisting) is only noted: the test's files still go, and the next test on the stick runs.
TEST(HostDriveTest, ASecondSignalDuringTheQuitDoesNotCutTheCleanupShort) {
  const struct {
    const char* label;
    int then;
    std::chrono::milliseconds gap;
  } cases[] = {{"SIGTERM twice", SIGTERM, 10ms}, {"SIGTERM, then SIGINT", SIGINT, 40ms}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StickHost stick;
    EXPECT_EQ(host_mid_test(stick)->stop_twice(c.then, c.gap), 0);
    expect_the_stick_as_it_was(stick);
  }
}

}  // namespace
}  // namespace pralix
