#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pralix {

// The properties a phone's display name is made of, each trimmed.
struct NamingProps {
  std::string manufacturer;  // ro.product.manufacturer
  std::string model;         // ro.product.model
  std::string market_name;   // ro.product.marketname
  std::string device_name;   // the user's device name from the global settings
};

// The display name: the marketing name, a device name that starts with a phone brand, or the
// Galaxy name of a Samsung model code, with the model in brackets unless it is the same text;
// without any of them, the manufacturer and the model.
std::string android_model_name(const NamingProps& props);

// The Galaxy name of a Samsung model code ("SM-S928B" gives "Galaxy S24 Ultra"); none for other
// models.
std::optional<std::string> samsung_model_name(std::string_view model);

// The text with its first character upper-cased (which may make it two or three characters).
std::string capitalize_first(std::string_view text);

// Whether the maker is Meta's or Oculus's, whose devices are headsets.
bool is_headset_maker(std::string_view manufacturer);

// A headset's display name: "Meta " and the model without its leading "Meta " and "Oculus ".
std::string headset_model_name(std::string_view model);

// "v" and the major Horizon OS version from the system shell's "versionName=..." line; "" when
// the line holds no such number.
std::string horizon_version(std::string_view version_line);

// The system line: "Android 14 (API 34)", or for a headset with a Horizon OS version
// "Horizon OS v72 · Android 14" ("Horizon OS v72" without a release); else "" without a release.
std::string android_version_text(std::string_view release, std::string_view sdk,
                                 std::string_view horizon);

}  // namespace pralix
