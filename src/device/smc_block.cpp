/*
 * Reads one key of the system management controller by exchanging parameter blocks over a
 * connection the caller holds. A first exchange asks for the key's information, and its size and
 * type fields are copied into the second request, which asks for the value. A failure in either
 * exchange ends the read with no value.
 */
#include "device/smc_block.h"

#include <algorithm>
#include <cstring>

namespace pralix {
namespace {

using platform::SmcBlock;

// Copying through memcpy keeps the processor's byte order and needs no alignment of the block.
void put_u32(SmcBlock& block, std::size_t offset, std::uint32_t value) {
  std::memcpy(block.data() + offset, &value, sizeof value);
}

std::uint32_t get_u32(const SmcBlock& block, std::size_t offset) {
  std::uint32_t value;
  std::memcpy(&value, block.data() + offset, sizeof value);
  return value;
}

SmcBlock request(std::uint32_t key, SmcCommand command) {
  SmcBlock block{};
  put_u32(block, smc_field::kKey, key);
  block[smc_field::kCommand] = static_cast<std::uint8_t>(command);
  return block;
}

// A reply can arrive and still carry a failure in its result byte, so both cases become one empty
// result.
std::optional<SmcBlock> call(platform::SmcConnection& smc, const SmcBlock& input) {
  auto output = smc.exchange(input);
  if (!output || (*output)[smc_field::kResult] != 0) return std::nullopt;
  return output;
}

}  // namespace

std::optional<SmcValue> smc_read_value(platform::SmcConnection& smc, std::string_view key) {
  if (key.size() != 4) return std::nullopt;
  const std::uint32_t code = smc_code(key);
  const auto info = call(smc, request(code, SmcCommand::ReadKeyInfo));
  if (!info) return std::nullopt;

  SmcBlock read = request(code, SmcCommand::ReadValue);
  put_u32(read, smc_field::kDataSize, get_u32(*info, smc_field::kDataSize));
  const auto type_and_attributes = info->begin() + smc_field::kTypeAndAttributes;
  std::copy_n(type_and_attributes, smc_field::kTypeAndAttributesSize,
              read.begin() + smc_field::kTypeAndAttributes);
  const auto output = call(smc, read);
  if (!output) return std::nullopt;

  SmcValue value{.data_type = get_u32(*info, smc_field::kDataType),
                 .data_size = get_u32(*info, smc_field::kDataSize)};
  // All 32 value bytes are copied whatever size was reported; data_size says how many belong to
  // the value.
  std::copy_n(output->begin() + smc_field::kValue, smc_field::kValueSize, value.bytes.begin());
  return value;
}

}  // namespace pralix
