#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pralix {

// The most devices a device list is read for: a USB bus carries at most 127, so a longer list is
// not a real bridge's and its further lines are not looked at.
inline constexpr std::size_t kMostAdbDevices = 128;

// One device line of the bridge's device list.
struct AdbListLine {
  std::string serial;                  // "" for a device listed as "(no serial number)"
  std::vector<std::string_view> rest;  // the words after the serial, its state first
};

// The device lines of `adb devices` or `adb devices -l` after the header line, whatever that
// holds, in order: empty lines and emulators left out, and with `needs_state` lines without a
// state too; at most kMostAdbDevices of them.
std::vector<AdbListLine> adb_device_lines(std::string_view list, bool needs_state);

}  // namespace pralix
