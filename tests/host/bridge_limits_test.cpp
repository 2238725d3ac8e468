// Hostile callers of the test host, over HTTP as the page calls it: refusals come with their
// texts and leave the host answering.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"
#include "support/test_host_process.h"

namespace pralix {
namespace {

using nlohmann::json;

std::string nested(int levels, std::string_view inner) {
  return std::string(size_t(levels), '[') + std::string(inner) + std::string(size_t(levels), ']');
}

TEST(HostBridge, HostileBodiesAreRefusedAndTheHostGoesOn) {
  testing::TempDir home;
  testing::TestHostProcess host(home.path().string(), {});
  const std::string key = json(host.key()).dump();
  const auto message = [](std::string_view key_member, std::string_view args) {
    return R"({"key":)" + std::string(key_member) + R"(,"cmd":"gpu_sample","args":)" +
           std::string(args) + "}";
  };
  const std::string normal = message(key, "{}");
  const std::string deep = "Refused: the bridge call is nested too deeply";
  const std::string malformed = "Refused: the bridge call is malformed";
  struct Case {
    const char* name;
    std::string body;
    std::string refusal;
  };
  const Case cases[] = {
      {"nested 6,000 deep", message(key, nested(6000, "{}")), deep},
      {"nested 6,000 deep with a wrong key", message(R"("wrong")", nested(6000, "{}")), deep},
      {"nested 6,000 deep without a key", R"({"cmd":"gpu_sample","args":)" + nested(6000, "") + "}",
       deep},
      {"nothing but nesting", nested(6000, ""), deep},
      {"over 16 MiB", message(key, R"({"pad":")" + std::string(16 * 1024 * 1024, 'p') + R"("})"),
       "Refused: the bridge call is too large"},
      {"truncated", normal.substr(0, normal.size() - 1), malformed},
      {"a NUL after it", normal + '\0', malformed},
      {"a NUL and text after it", normal + '\0' + message(key, "{}"), malformed},
      {"text after it", normal + "x", malformed},
  };
  for (const Case& c : cases) {
    const auto refused = host.post(c.body);
    EXPECT_EQ(refused.status, 400) << c.name;
    EXPECT_EQ(refused.body, c.refusal) << c.name;
    const auto next = host.post(normal);
    EXPECT_EQ(next.status, 200) << c.name;
    EXPECT_EQ(next.body, "null") << c.name;
  }
  EXPECT_EQ(host.stop(), 0);  // a sanitizer report would end it otherwise
}

}  // namespace
}  // namespace pralix
