/*
 * Installs a scripted adb and talks with it through files beside it. Each answer is a numbered
 * folder under adb.answers holding the argument list, output, error text and exit code; shell,
 * devices and long_devices build their argument lists and go through on. What was run is read back
 * from adb.log, split at the same separator that joins the lists.
 */
#include "support/fake_adb.h"

#include <cstdio>
#include <fstream>

#include "support/temp_dir.h"

namespace pralix::testing {
namespace {

constexpr char kUnitSeparator = '\x1F';

std::string joined(const std::vector<std::string>& args) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += kUnitSeparator;
    line += args[i];
  }
  return line;
}

std::vector<std::string> split_joined(const std::string& line) {
  // Starting with one empty argument keeps empty ones: two separators side by side give an empty
  // argument between them.
  std::vector<std::string> args{""};
  for (const char c : line) {
    if (c == kUnitSeparator) {
      args.emplace_back();
    } else {
      args.back() += c;
    }
  }
  return args;
}

}  // namespace

FakeAdb::FakeAdb(std::filesystem::path path) : path_(std::move(path)) {
  // Makes the tool's own folder too, which the copy below needs.
  std::filesystem::create_directories(path_.parent_path() / "adb.answers");
  std::filesystem::copy_file(PRALIX_FAKE_ADB_SCRIPT, path_,
                             std::filesystem::copy_options::overwrite_existing);
}

FakeAdb& FakeAdb::on(std::vector<std::string> args, AdbReply reply) {
  char name[16];
  // Gives 0000, 0001 and so on; the zeros keep name order equal to the order of the calls up to
  // 9999.
  std::snprintf(name, sizeof name, "%04d", answers_++);
  const std::filesystem::path answer = path_.parent_path() / "adb.answers" / name;
  std::filesystem::create_directories(answer);
  write_file(answer / "out", reply.out);
  write_file(answer / "err", reply.err);
  write_file(answer / "exit", std::to_string(reply.exit_code) + "\n");
  if (reply.hang) write_file(answer / "hang", "");
  // The answer counts once its argument list is there.
  write_file(answer / "args", joined(args) + "\n");
  return *this;
}

FakeAdb& FakeAdb::shell(const std::string& serial, std::string command, AdbReply reply) {
  return on({"-s", serial, "shell", std::move(command)}, std::move(reply));
}

FakeAdb& FakeAdb::devices(std::string_view lines) {
  return on({"devices"}, {.out = "List of devices attached\n" + std::string(lines)});
}

FakeAdb& FakeAdb::long_devices(std::string_view lines) {
  return on({"devices", "-l"}, {.out = "List of devices attached\n" + std::string(lines)});
}

std::vector<std::vector<std::string>> FakeAdb::runs() const {
  std::vector<std::vector<std::string>> runs;
  // Without a log the loop does not run and the list is empty.
  std::ifstream log(path_.parent_path() / "adb.log");
  for (std::string line; std::getline(log, line);) runs.push_back(split_joined(line));
  return runs;
}

}  // namespace pralix::testing
