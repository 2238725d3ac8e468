#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "device/smc_block.h"
#include "inspect/inspect_env.h"
#include "util/json_writer.h"

namespace pralix {

// Speeds of one fan in revolutions per minute.
struct FanReading {
  float rpm = 0;
  float min = 0;  // 0 when the controller does not give it
  float max = 0;
};

// The fans whose current speed reads, in fan order; empty on a Mac without fans.
struct FanReadings {
  std::vector<FanReading> fans;
};

void write(JsonWriter& w, const FanReading& f);
void write(JsonWriter& w, const FanReadings& r);

// The number a raw value stands for, by its data type: "fpe2" (unsigned 16-bit big-endian with
// two fraction bits), "ui16" (big-endian), "ui8 ", "flt " (a 32-bit float in the processor's
// byte order, when the value has 4 bytes). Nothing for any other type.
std::optional<double> decode_smc_value(const SmcValue& value);

// A key's value as a number, or nothing when it cannot be read or decoded.
std::optional<double> smc_read_key(platform::SmcConnection& smc, std::string_view key);

// The controller reports no more fans than this; a larger count is cut to it.
inline constexpr unsigned kMaxFans = 8;

// The fan count that an "FNum" value gives: its whole part, 0 when negative or not a number,
// at most `kMaxFans`.
unsigned fan_count(double fnum);

// One reading for each fan index in [first, end) whose current speed reads, in index order.
std::vector<FanReading> smc_fan_readings(platform::SmcConnection& smc, unsigned first,
                                         unsigned end);

// Nothing when the controller cannot be opened or its fan count cannot be read.
std::optional<FanReadings> read_fan_speeds(const InspectEnv& env);

}  // namespace pralix
