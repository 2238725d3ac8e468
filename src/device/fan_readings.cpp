/*
 * Reads fan speeds from the Mac's SMC by short text keys and turns the raw bytes into numbers by
 * their data type. read_fan_speeds opens the connection, takes the count from "FNum" and passes
 * the index range to smc_fan_readings, which asks for each fan's speed and limits. A failure up to
 * the count gives no result at all, while a single unreadable fan is just left out.
 */
#include "device/fan_readings.h"

#include <cmath>
#include <cstring>
#include <string>

namespace pralix {
namespace {

std::uint16_t big_endian_u16(const SmcValue& value) {
  return static_cast<std::uint16_t>(value.bytes[0] << 8 | value.bytes[1]);
}

// Index 0 with "Ac" gives "F0Ac". Keys stay four characters long only while the index has one
// digit, which kMaxFans ensures for read_fan_speeds.
std::string fan_key(unsigned index, std::string_view suffix) {
  return "F" + std::to_string(index) + std::string(suffix);
}

}  // namespace

void write(JsonWriter& w, const FanReading& f) {
  w.begin_object();
  w.field("rpm", f.rpm).field("min", f.min).field("max", f.max);
  w.end_object();
}

void write(JsonWriter& w, const FanReadings& r) {
  w.begin_object();
  w.field("fans", r.fans);
  w.end_object();
}

std::optional<double> decode_smc_value(const SmcValue& value) {
  switch (value.data_type) {
    case smc_code("fpe2"):
      // Dividing by 4 restores the two fraction bits: bytes 0x1F 0x40 make 8000, which is 2000
      // rpm.
      return big_endian_u16(value) / 4.0;
    case smc_code("ui16"):
      return big_endian_u16(value);
    case smc_code("ui8 "):
      return value.bytes[0];
    case smc_code("flt "): {
      if (value.data_size < 4) return std::nullopt;
      float f;
      std::memcpy(&f, value.bytes.data(), sizeof f);
      return f;
    }
    default:
      return std::nullopt;
  }
}

std::optional<double> smc_read_key(platform::SmcConnection& smc, std::string_view key) {
  const auto value = smc_read_value(smc, key);
  return value ? decode_smc_value(*value) : std::nullopt;
}

unsigned fan_count(double fnum) {
  // Compared before converting: a value beyond the unsigned range must not be cast.
  if (!(fnum > 0)) return 0;
  // NaN has already left through the test above, so the cast below sees only values between 0 and
  // the limit; 2.9 becomes 2.
  if (fnum >= kMaxFans) return kMaxFans;
  return static_cast<unsigned>(fnum);
}

std::vector<FanReading> smc_fan_readings(platform::SmcConnection& smc, unsigned first,
                                         unsigned end) {
  std::vector<FanReading> fans;
  for (unsigned i = first; i < end; ++i) {
    const auto rpm = smc_read_key(smc, fan_key(i, "Ac"));
    // Skipping makes later fans move up, so a position in the result need not equal the fan's
    // index.
    if (!rpm) continue;
    fans.push_back({.rpm = static_cast<float>(*rpm),
                    .min = static_cast<float>(smc_read_key(smc, fan_key(i, "Mn")).value_or(0)),
                    .max = static_cast<float>(smc_read_key(smc, fan_key(i, "Mx")).value_or(0))});
  }
  return fans;
}

std::optional<FanReadings> read_fan_speeds(const InspectEnv& env) {
  if (!env.open_smc) return std::nullopt;
  const auto smc = env.open_smc();
  if (!smc) return std::nullopt;
  const auto fnum = smc_read_key(*smc, "FNum");
  if (!fnum) return std::nullopt;
  return FanReadings{smc_fan_readings(*smc, 0, fan_count(*fnum))};
}

}  // namespace pralix
