#pragma once

#include <optional>

namespace pralix {

// Figures a device reports that can be true; one beyond its bounds (NaN included) is no reading,
// so it is shown as unknown instead of as a figure no device has.

// The value when it lies within [low, high], else none.
template <class T>
std::optional<T> within(std::optional<T> value, double low, double high) {
  if (!value || !(*value >= low && *value <= high)) return std::nullopt;
  return value;
}

// A battery's charge level in percent: 0 to 100.
template <class T>
std::optional<T> plausible_charge(std::optional<T> pct) {
  return within(pct, 0, 100);
}

// A battery's temperature in °C: −40 to 150.
template <class T>
std::optional<T> plausible_battery_temp(std::optional<T> celsius) {
  return within(celsius, -40, 150);
}

}  // namespace pralix
