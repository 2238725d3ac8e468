#include "androiddev/adb_list.h"

#include <algorithm>
#include <array>

#include "util/strings.h"

namespace pralix {
namespace {

// How the bridge lists a USB device that gives no serial, split into words.
constexpr std::array<std::string_view, 3> kNoSerial = {"(no", "serial", "number)"};

bool lists_no_serial(const std::vector<std::string_view>& words) {
  return words.size() >= kNoSerial.size() &&
         std::equal(kNoSerial.begin(), kNoSerial.end(), words.begin());
}

}  // namespace

std::vector<AdbListLine> adb_device_lines(std::string_view list, bool needs_state) {
  std::vector<AdbListLine> lines;
  // The header line goes first; then one line at a time, stopping at the bound, so a long list
  // is never split whole.
  take_line(list);
  while (!list.empty() && lines.size() < kMostAdbDevices) {
    const auto words = split_words(take_line(list));
    if (words.empty()) continue;
    const size_t serial_words = lists_no_serial(words) ? kNoSerial.size() : 1;
    AdbListLine line{.serial = serial_words == 1 ? std::string(words[0]) : std::string(),
                     .rest = {words.begin() + serial_words, words.end()}};
    if (line.serial.starts_with("emulator-") || (needs_state && line.rest.empty())) continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace pralix
