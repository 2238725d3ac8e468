#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pralix {

inline constexpr std::uint64_t kVerifyBlockBytes = 1024 * 1024;
inline constexpr std::uint64_t kVerifyBlocksPerFile = 1024;
inline constexpr std::uint64_t kVerifyFileBytes = kVerifyBlockBytes * kVerifyBlocksPerFile;

// The content of block `index` of the test, into a buffer of kVerifyBlockBytes: the index as
// 8 bytes little-endian, then little-endian words of an xorshift64 generator seeded from the
// index, so that every block differs from every other.
void fill_verify_block(std::uint64_t index, std::span<std::uint8_t> out);

// Whether a block read back (of kVerifyBlockBytes) holds exactly the content of block `index`.
// Compares as it goes, so it needs no second buffer.
bool verify_block_matches(std::uint64_t index, std::span<const std::uint8_t> block);

// The name of test file `number`: five digits or more, then ".dat".
std::string verify_file_name(std::uint64_t number);

}  // namespace pralix
