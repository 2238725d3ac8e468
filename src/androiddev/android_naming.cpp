/*
 * Chooses the texts under which a phone or headset is shown. A phone's name starts from a
 * candidate found in its properties or in the Galaxy table, to which android_model_name adds the
 * model, or it falls back on maker and model. Headsets have their own name and version functions,
 * and android_version_text expects the Horizon version in the "v72" form that horizon_version
 * gives. No state is kept between calls.
 */
#include "androiddev/android_naming.h"

#include <array>
#include <utility>

#include "util/strings.h"

namespace pralix {
namespace {

// Words that a device name given by the user begins with when it is the phone's own brand name.
constexpr std::array<std::string_view, 16> kBrandWords = {
    "galaxy",  "pixel", "redmi", "xiaomi", "poco",  "oppo",   "vivo",    "realme",
    "oneplus", "nokia", "moto",  "xperia", "honor", "huawei", "nothing", "tecno",
};

// The four characters after "SM-" in Samsung's model codes of recent phones.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> kGalaxyNames = {{
    {"S931", "Galaxy S25"},       {"S936", "Galaxy S25+"},      {"S938", "Galaxy S25 Ultra"},
    {"S937", "Galaxy S25 Edge"},  {"S921", "Galaxy S24"},       {"S926", "Galaxy S24+"},
    {"S928", "Galaxy S24 Ultra"}, {"S721", "Galaxy S24 FE"},    {"S911", "Galaxy S23"},
    {"S916", "Galaxy S23+"},      {"S918", "Galaxy S23 Ultra"}, {"S711", "Galaxy S23 FE"},
    {"S901", "Galaxy S22"},       {"S906", "Galaxy S22+"},      {"S908", "Galaxy S22 Ultra"},
    {"F966", "Galaxy Z Fold7"},   {"F766", "Galaxy Z Flip7"},   {"F956", "Galaxy Z Fold6"},
    {"F741", "Galaxy Z Flip6"},   {"F946", "Galaxy Z Fold5"},   {"F731", "Galaxy Z Flip5"},
    {"A566", "Galaxy A56"},       {"A366", "Galaxy A36"},       {"A556", "Galaxy A55"},
    {"A356", "Galaxy A35"},
}};

bool ascii_iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ascii_lower(a) == ascii_lower(b);
}

// A plain prefix test: "Pixel von Anna" passes, "Annas Pixel" does not, and "motorola edge" passes
// through "moto".
bool begins_with_brand(std::string_view device_name) {
  const std::string lowered = lower_case(device_name);
  for (const std::string_view brand : kBrandWords) {
    if (lowered.starts_with(brand)) return true;
  }
  return false;
}

// The order matters: a device name that begins with a brand wins over the Galaxy table, which is
// asked last. An empty device name begins with no brand and falls through.
std::optional<std::string> name_candidate(const NamingProps& props) {
  if (!props.market_name.empty()) return props.market_name;
  if (begins_with_brand(props.device_name)) return props.device_name;
  return samsung_model_name(props.model);
}

// `text` without every leading `prefix`.
std::string_view without_leading(std::string_view text, std::string_view prefix) {
  while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return text;
}

}  // namespace

std::string android_model_name(const NamingProps& props) {
  const auto candidate = name_candidate(props);
  // With "Pixel 8" as both marketing name and model, brackets would only repeat it, so maker and
  // model are joined instead: "Google Pixel 8".
  if (candidate && !ascii_iequals(*candidate, props.model)) {
    return *candidate + " (" + props.model + ")";
  }
  // The trim drops the joining space when the maker or the model is empty.
  return std::string(trim(capitalize_first(props.manufacturer) + " " + props.model));
}

std::optional<std::string> samsung_model_name(std::string_view model) {
  const std::string code = upper_case(model);
  // Seven characters are "SM-" and the four that the table compares. What follows them is ignored,
  // so "SM-S928B" and "SM-S928U" get the same name.
  if (!code.starts_with("SM-") || code.size() < 7) return std::nullopt;
  for (const auto& [series, name] : kGalaxyNames) {
    if (code.compare(3, 4, series) == 0) return std::string(name);
  }
  return std::nullopt;
}

std::string capitalize_first(std::string_view text) {
  // Needed because substr(1) on an empty text would throw.
  if (text.empty()) return {};
  size_t first = 1;  // the length of the first character's bytes
  while (first < text.size() && (static_cast<unsigned char>(text[first]) & 0xC0) == 0x80) ++first;
  return upper_case(text.substr(0, first)) + std::string(text.substr(first));
}

bool is_headset_maker(std::string_view manufacturer) {
  return ascii_iequals(manufacturer, "meta") || ascii_iequals(manufacturer, "oculus");
}

std::string headset_model_name(std::string_view model) {
  // "Meta " goes first, then "Oculus ", so "Oculus Quest 2" becomes "Meta Quest 2" and "Meta Quest
  // 3" stays as it is.
  return "Meta " + std::string(without_leading(without_leading(model, "Meta "), "Oculus "));
}

std::string horizon_version(std::string_view version_line) {
  const size_t equals = version_line.find('=');
  if (equals == std::string_view::npos) return {};
  std::string_view version = version_line.substr(equals + 1);
  // Text from a second "=" on is dropped. "versionName=72.0.1" leaves "72.0.1" here, then "72" up
  // to the dot, and gives "v72".
  version = trim(version.substr(0, version.find('=')));
  const std::string_view major = version.substr(0, version.find('.'));
  if (major.empty() || major.find_first_not_of("0123456789") != std::string_view::npos) return {};
  return "v" + std::string(major);
}

std::string android_version_text(std::string_view release, std::string_view sdk,
                                 std::string_view horizon) {
  // The API level is shown only without a Horizon version.
  if (!horizon.empty()) {
    const std::string system = "Horizon OS " + std::string(horizon);
    // The two escaped bytes are the middle dot in UTF-8. The space after them also ends the
    // escape, which would otherwise take in a following hex digit.
    return release.empty() ? system : system + " \xC2\xB7 Android " + std::string(release);
  }
  if (release.empty()) return {};
  return "Android " + std::string(release) + " (API " + std::string(sdk) + ")";
}

}  // namespace pralix
