#pragma once

#include <optional>
#include <string_view>

namespace pralix {

// Installed memory from /proc/meminfo, in GB of 2^30 bytes, as the marketed size: the first of
// 1, 1.5, 2, 3, 4, 6, 8, 10, 12, 16, 18, 24 and 32 that is not below it, above that the next
// whole number; none without a MemTotal line that reads, and for less than one byte or more than
// 4 TiB, which no device has.
std::optional<double> ram_gb_from_meminfo(std::string_view meminfo);

// The data partition's size and free space in GB of 10^9 bytes, one decimal, from `df -k /data`;
// each none when its column is missing or does not read.
struct DataPartition {
  std::optional<double> total_gb;
  std::optional<double> free_gb;
};
DataPartition data_partition_from_df(std::string_view df_output);

}  // namespace pralix
