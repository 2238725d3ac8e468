/*
 * Turns what a device answers into plain records, and those records into JSON. Raw property-list
 * numbers pass through integer lookups and range filters before they reach a field, so an absent,
 * mistyped or implausible reading ends up as an empty optional and then as null in the JSON. The
 * functions keep no state and do no input or output.
 */
#include "iosdev/ios_device.h"

#include <algorithm>
#include <limits>

#include "util/json_writer.h"
#include "util/plausible.h"
#include "util/rounding.h"

namespace pralix {
namespace {

using nlohmann::json;

// Accepts a null dictionary so that callers can pass a nested one, such as "BatteryData", without
// first checking that it exists.
std::optional<std::int64_t> integer_of(const plist::Dictionary* dictionary, std::string_view key) {
  if (!dictionary) return std::nullopt;
  const auto* integer = dictionary->get<plist::Integer>(key);
  return integer ? integer->as_i64() : std::nullopt;
}

// The first of the candidates that is an integer, even when a later one would be above 0.
std::optional<std::int64_t> first_integer(
    std::initializer_list<std::pair<const plist::Dictionary*, std::string_view>> candidates) {
  for (const auto& [dictionary, key] : candidates) {
    if (auto value = integer_of(dictionary, key)) return value;
  }
  return std::nullopt;
}

// A count that a 32-bit field can hold: a negative or larger number from the device is no
// reading, not a wrapped one.
std::optional<std::uint32_t> as_count(std::optional<std::int64_t> value) {
  if (!value || *value < 0 || *value > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  return std::uint32_t(*value);
}

// Zero counts as no reading, which also keeps the health division in battery_from_registry from
// dividing by 0.
std::optional<std::uint32_t> as_capacity(std::optional<std::int64_t> value) {
  auto count = as_count(value);
  return count && *count > 0 ? count : std::nullopt;
}

json battery_to_value(const IosBattery& b) {
  return {{"cycles", value_or_null(b.cycles)},       {"design_mah", value_or_null(b.design_mah)},
          {"full_mah", value_or_null(b.full_mah)},   {"health_pct", value_or_null(b.health_pct)},
          {"level_pct", value_or_null(b.level_pct)}, {"charging", b.charging},
          {"temp_c", value_or_null(b.temp_c)}};
}

}  // namespace

json ios_device_to_value(const IosDevice& d) {
  json value = {{"udid", d.udid},
                {"status", d.status},
                {"name", d.name},
                {"product_type", d.product_type},
                {"model_name", d.model_name},
                {"ios", d.ios},
                {"serial_masked", value_or_null(d.serial_masked)},
                {"storage_gb", value_or_null(d.storage_gb)},
                {"storage_free_gb", value_or_null(d.storage_free_gb)},
                {"battery", d.battery ? battery_to_value(*d.battery) : json(nullptr)},
                {"detail", d.detail},
                {"ids", device_ids_to_value(d.ids)}};
  // Runs on the finished object, because texts that come from the device, such as its name, are
  // put in unfiltered above.
  drop_control_chars(value);
  return value;
}

std::string lockdown_value_text(const devicelink::LinkResult<plist::Value>& answer) {
  if (!answer) return "";
  const auto* text = answer->get_if<std::string>();
  return text ? *text : "";
}

std::optional<double> disk_usage_gb(const plist::Dictionary& domain, std::string_view key) {
  const auto bytes = integer_of(&domain, key);
  if (!bytes) return std::nullopt;
  // For example, 127989493760 bytes give 128.0.
  return round1(double(*bytes) / 1e9);
}

IosBattery battery_from_registry(const plist::Dictionary& registry) {
  const plist::Dictionary* data = registry.get<plist::Dictionary>("BatteryData");
  IosBattery b;
  b.design_mah =
      as_capacity(first_integer({{data, "DesignCapacity"}, {&registry, "DesignCapacity"}}));
  // The order decides: an integer AppleRawMaxCapacity is used even when the nominal figures
  // differ, and a 0 there ends the search and leaves full_mah empty.
  b.full_mah = as_capacity(first_integer({{&registry, "AppleRawMaxCapacity"},
                                          {data, "NominalChargeCapacity"},
                                          {&registry, "NominalChargeCapacity"}}));
  if (b.design_mah && b.full_mah) {
    // Full 2700 of design 3000 gives 90.0. A new battery can hold more than its design: 3100 of
    // 3000 would be 103.3 and is capped at 100.
    b.health_pct = float(round1(std::min(double(*b.full_mah) / *b.design_mah * 100, 100.0)));
  }
  b.cycles = as_count(first_integer({{data, "CycleCount"}, {&registry, "CycleCount"}}));
  if (const auto level = integer_of(&registry, "CurrentCapacity")) {
    b.level_pct = plausible_charge(std::optional(float(*level)));
  }
  // A missing or mistyped flag reads as not charging, since this field has no empty state.
  const bool* charging = registry.get<bool>("IsCharging");
  b.charging = charging && *charging;
  // The registry figure is taken as hundredths of a degree: 2987 becomes 29.87 and is rounded to
  // 29.9 before the plausibility check.
  if (const auto hundredths = integer_of(&registry, "Temperature")) {
    b.temp_c = plausible_battery_temp(std::optional(float(round1(double(*hundredths) / 100))));
  }
  return b;
}

}  // namespace pralix
