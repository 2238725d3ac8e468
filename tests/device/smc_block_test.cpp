#include "device/smc_block.h"

#include <gtest/gtest.h>

#include <bit>
#include <deque>

namespace pralix {
namespace {

using platform::SmcBlock;

// The expected blocks below are written byte by byte for this processor's byte order.
static_assert(std::endian::native == std::endian::little);

// Records what it is sent and answers the queued blocks in turn (nothing once they run out).
class RecordingSmc final : public platform::SmcConnection {
 public:
  explicit RecordingSmc(std::deque<std::optional<SmcBlock>> answers)
      : answers_(std::move(answers)) {}
  std::optional<SmcBlock> exchange(const SmcBlock& input) override {
    sent.push_back(input);
    if (answers_.empty()) return std::nullopt;
    auto answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  std::vector<SmcBlock> sent;

 private:
  std::deque<std::optional<SmcBlock>> answers_;
};

SmcBlock block(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
  SmcBlock b{};
  for (const auto& [offset, value] : bytes) b[offset] = value;
  return b;
}

// "F0Ac" with its first character in the most significant byte, stored low byte first.
constexpr std::pair<std::size_t, std::uint8_t> kF0Ac[] = {{0, 'c'}, {1, 'A'}, {2, '0'}, {3, 'F'}};

SmcBlock with_key(SmcBlock b) {
  for (const auto& [offset, value] : kF0Ac) b[offset] = value;
  return b;
}

// Key information of a 2-byte "fpe2" value with attributes 0xd4 and a stray padding byte, which
// the value read must send back as it came.
const SmcBlock kInfo =
    block({{28, 2}, {32, '2'}, {33, 'e'}, {34, 'p'}, {35, 'f'}, {36, 0xd4}, {38, 0x01}});
const SmcBlock kValue = block({{48, 0x1a}, {49, 0x90}, {50, 0x77}});

TEST(SmcBlock, AKeyIsReadAsKeyInformationAndThenItsValue) {
  RecordingSmc smc({kInfo, kValue});
  const auto value = smc_read_value(smc, "F0Ac");

  ASSERT_EQ(smc.sent.size(), 2u);
  EXPECT_EQ(smc.sent[0], with_key(block({{42, 9}})));
  EXPECT_EQ(
      smc.sent[1],
      with_key(block(
          {{28, 2}, {32, '2'}, {33, 'e'}, {34, 'p'}, {35, 'f'}, {36, 0xd4}, {38, 0x01}, {42, 5}})));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->data_type, smc_code("fpe2"));
  EXPECT_EQ(value->data_type, 0x66706532u);
  EXPECT_EQ(value->data_size, 2u);
  EXPECT_EQ(value->bytes[0], 0x1a);
  EXPECT_EQ(value->bytes[1], 0x90);
  EXPECT_EQ(value->bytes[2], 0x77);
}

TEST(SmcBlock, AFailedOrRefusedCallReadsNothing) {
  const SmcBlock refused_result = block({{40, 0x84}});
  struct Case {
    const char* name;
    std::string key;
    std::deque<std::optional<SmcBlock>> answers;
    std::size_t calls;
  };
  const Case cases[] = {
      {"a key of three characters", "FAN", {kInfo, kValue}, 0},
      {"a key of five characters", "F10Ac", {kInfo, kValue}, 0},
      {"key information refused by the kernel", "F0Ac", {std::nullopt}, 1},
      {"key information with a non-zero result", "F0Ac", {refused_result}, 1},
      {"the value read refused by the kernel", "F0Ac", {kInfo, std::nullopt}, 2},
      {"the value read with a non-zero result", "F0Ac", {kInfo, refused_result}, 2},
  };
  for (const auto& c : cases) {
    RecordingSmc smc(c.answers);
    EXPECT_FALSE(smc_read_value(smc, c.key)) << c.name;
    EXPECT_EQ(smc.sent.size(), c.calls) << c.name;
  }
}

}  // namespace
}  // namespace pralix
