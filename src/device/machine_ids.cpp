/*
 * Gathers the identifiers of this Mac from the printed reports of system tools. Parsing is kept
 * apart from running: the `parse_` functions take a report's text, and `read_this_ids` runs the
 * tools and feeds them. A tool that gives no output is passed on as an empty text, which the
 * parsers answer with their "not found" result, so one failed run empties its own fields and
 * leaves the others alone.
 */
#include "device/machine_ids.h"

#include "util/profiler_value.h"
#include "util/strings.h"

namespace pralix {
namespace {

const std::vector<std::string> kHardwareReport = {"SPHardwareDataType"};

// Addresses are ASCII once they pass `is_mac_address`, so ASCII upper-casing is the full one.
std::string upper(std::string_view address) {
  std::string out(address);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The rest of the first trimmed line that begins with `label`, trimmed.
std::optional<std::string_view> first_labelled(std::string_view text, std::string_view label) {
  // The callback returns true to go on to the next line and false to stop, so later lines with the
  // same label cannot replace the first. The value is a view into `text`, which must stay alive
  // while it is used.
  std::optional<std::string_view> value;
  for_each_line(text, [&](std::string_view raw) {
    const std::string_view line = trim(raw);
    if (!line.starts_with(label)) return true;
    value = trim(line.substr(label.size()));
    return false;
  });
  return value;
}

}  // namespace

nlohmann::json device_ids_to_value(const DeviceIds& ids) {
  return {{"serial", ids.serial},
          {"imei", ids.imei},
          {"wifi_mac", ids.wifi_mac},
          {"bt_mac", ids.bt_mac},
          {"model_number", ids.model_number}};
}

ModelAndSerial parse_model_and_serial(std::string_view hardware_report) {
  ModelAndSerial result;
  // "Mac" stands in only where the line is missing. With "MacBook Pro" and "Mac14,9" the model
  // reads "MacBook Pro (Mac14,9)".
  result.model = find_profiler_value(hardware_report, "Model Name").value_or("Mac");
  const auto identifier = find_profiler_value(hardware_report, "Model Identifier");
  if (identifier && !identifier->empty()) result.model += " (" + *identifier + ")";
  result.serial = find_profiler_value(hardware_report, "Serial Number (system)");
  return result;
}

ModelAndSerial mac_model_and_serial(const InspectEnv& env) {
  return parse_model_and_serial(
      env.run_tool("system_profiler", kHardwareReport).value_or(std::string()));
}

// Cuts off one piece at each colon and checks it at once. "a4:83:e7:01:02:03" passes; "a4:83:e7"
// fails on the count, and "a4:83:e7:1:02:03" on the single digit.
bool is_mac_address(std::string_view text) {
  int pieces = 0;
  while (true) {
    const size_t colon = text.find(':');
    // Without a colon `colon` is `npos` and the piece is the whole rest, so the last pair is
    // checked like the others before the loop ends.
    const std::string_view piece = text.substr(0, colon);
    const auto hex = [](char c) { return is_hex_digit(c, HexLetters::EitherCase); };
    if (piece.size() != 2 || !hex(piece[0]) || !hex(piece[1])) return false;
    ++pieces;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  return pieces == 6;
}

std::string parse_model_number(std::string_view hardware_report) {
  return std::string(first_labelled(hardware_report, "Model Number:").value_or(""));
}

std::string parse_wifi_mac(std::string_view networksetup_output) {
  // The output is a sentence with the address somewhere in it, so every word is tried and no fixed
  // position is relied on.
  for (const std::string_view word : split_words(networksetup_output)) {
    if (is_mac_address(word)) return upper(word);
  }
  return "";
}

std::string parse_bt_mac(std::string_view bluetooth_report) {
  // The search stops at the first labelled line even if its value is no address, so a paired
  // device listed further down is not reported as this Mac.
  const auto address = first_labelled(bluetooth_report, "Address:");
  return address && is_mac_address(*address) ? upper(*address) : "";
}

DeviceIds read_this_ids(const InspectEnv& env) {
  // The hardware report is run twice, once for the serial and once for the model number. `imei` is
  // left untouched and so stays empty.
  DeviceIds ids;
  ids.serial = mac_model_and_serial(env).serial.value_or("");
  ids.model_number =
      parse_model_number(env.run_tool("system_profiler", kHardwareReport).value_or(std::string()));
  ids.wifi_mac = parse_wifi_mac(
      env.run_tool("networksetup", {"-getmacaddress", "Wi-Fi"}).value_or(std::string()));
  ids.bt_mac = parse_bt_mac(
      env.run_tool("system_profiler", {"SPBluetoothDataType"}).value_or(std::string()));
  return ids;
}

}  // namespace pralix
