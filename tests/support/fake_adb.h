#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pralix::testing {

// What the fake bridge tool does for one argument list.
struct AdbReply {
  std::string out;  // printed on standard output byte for byte
  std::string err;  // printed on standard error
  int exit_code = 0;
  bool hang = false;  // never ends by itself, after printing
};

// The fake Android debug bridge tool (tests/support/fake_adb.sh) installed at a path where the
// lookup finds it, with its answers in a folder beside it. It answers only the argument lists given
// here (anything else fails with exit code 1 and no output) and logs every run's arguments.
class FakeAdb {
 public:
  // Installs the tool at `path` (its folders are made), answering nothing yet.
  explicit FakeAdb(std::filesystem::path path);

  FakeAdb& on(std::vector<std::string> args, AdbReply reply);
  // The shell command text run on the device with `serial`.
  FakeAdb& shell(const std::string& serial, std::string command, AdbReply reply);
  // `adb devices` and `adb devices -l` with these lines after the header.
  FakeAdb& devices(std::string_view lines);
  FakeAdb& long_devices(std::string_view lines);

  const std::filesystem::path& path() const { return path_; }
  // The argument lists of every run so far, in order.
  std::vector<std::vector<std::string>> runs() const;

 private:
  std::filesystem::path path_;
  int answers_ = 0;
};

}  // namespace pralix::testing
