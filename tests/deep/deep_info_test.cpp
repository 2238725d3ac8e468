/*
 * Checks the pieces behind the deep report, first the uptime arithmetic and the product name
 * parser alone, then read_deep_info as a whole. For the whole run, FakeTools stands in for the
 * command line tools and InspectEnv supplies the clock, boot time and memory figures, so the
 * answer does not depend on the machine.
 */
#include "deep/deep_info.h"

#include <gtest/gtest.h>

#include "support/answer_files.h"
#include "support/fake_tools.h"

namespace pralix {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

TEST(DeepInfo, Uptime) {
  const system_clock::time_point now{seconds(1718000000)};
  EXPECT_EQ(uptime_secs(now, 1717900000), 100000u);
  // Part of a second is dropped, not rounded up.
  EXPECT_EQ(uptime_secs(now + std::chrono::milliseconds(999), 1717900000), 100000u);
  // A boot time that cannot be read gives no uptime rather than the seconds since 1970.
  EXPECT_EQ(uptime_secs(now, std::nullopt), 0u);
  // A boot time one second ahead of the clock gives 0 instead of wrapping the unsigned result.
  EXPECT_EQ(uptime_secs(now, 1718000001), 0u);
  // Zero is a real boot time here, unlike nullopt.
  EXPECT_EQ(uptime_secs(now, 0), 1718000000u);
}

TEST(DeepInfo, ProductName) {
  // A blank name is passed over in favour of the next match. Quotes inside the name are kept, and
  // without the closing bracket the last quote stays as well. A value that is not quoted gives no
  // name.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"  \"product-name\" = <\"MacBook Air (M2, 2022)\">\n", "MacBook Air (M2, 2022)"},
      {"  \"product-name\" = <\" \">\n  \"product-name\" = <\"iMac (24-inch)\">\n",
       "iMac (24-inch)"},
      {"  \"product-name\" = <\"Mac \"mini\"\n", "Mac \"mini\""},
      {"  \"product-name\" = <4d6163>\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(parse_product_name(text), name) << text;
}

TEST(DeepInfo, ToolsRunOneAfterAnotherAndAnUnreadableBootTime) {
  testing::FakeTools tools;
  tools.answer("sysctl", {"-n", "machdep.cpu.brand_string"}, "Apple M1\n")
      .silent("ioreg", {"-r", "-d", "1", "-k", "product-name"}, 0)
      .answer("system_profiler",
              {"-json", "SPPowerDataType", "SPAirPortDataType", "SPBluetoothDataType",
               "SPThunderboltDataType", "SPUSBDataType"},
              "{not json")
      .silent("ioreg", {"-rn", "AppleSmartBattery", "-l"}, 1);
  InspectEnv env;
  // More swap is free than exists in total, so an unsigned total minus free would wrap.
  env.system = fixed_system_facts({.memory = {.total_bytes = 8589934592,
                                              .used_bytes = 3328599654,
                                              .swap_total_bytes = 1,
                                              .swap_free_bytes = 2}});
  env.now = [] { return system_clock::time_point{seconds(1718000000)}; };
  env.boot_time_secs = [] { return std::optional<std::int64_t>(); };
  EXPECT_ANSWER("mac_broken_profiler/deep_info", to_json(read_deep_info(env)));
  // The whole list is compared, so an extra, absent or reordered run fails. The battery query
  // still follows the profiler output that cannot be parsed.
  EXPECT_EQ(tools.runs(),
            (std::vector<std::string>{
                "ioreg -r -d 1 -k product-name", "sysctl -n machdep.cpu.brand_string",
                "system_profiler -json SPPowerDataType SPAirPortDataType SPBluetoothDataType "
                "SPThunderboltDataType SPUSBDataType",
                "ioreg -rn AppleSmartBattery -l"}));
}

}  // namespace
}  // namespace pralix
