/*
 * Checks how gigabyte figures are read from two command texts: the MemTotal line of a memory
 * listing and the second line of df output. Both functions work on text alone, so no device is
 * needed. Input that gives no figure must come back as nullopt, not as zero.
 */
#include "androiddev/android_figures.h"

#include <gtest/gtest.h>

#include <string>

namespace pralix {
namespace {

std::string meminfo(const std::string& total) {
  return "MemTotal:       " + total + "\nMemFree:          812344 kB\n";
}

// The kB count is divided by 1,048,576 and raised to the next size: 7,642,100 kB is 7.29, so 8. An
// exact size stays, and one kB more moves up (1 to 1.5). Above 32 the next whole number answers:
// 40,000,000 kB is 38.15, so 39.
TEST(AndroidFigures, MemoryIsSnappedToAMarketedSize) {
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"7642100 kB", 8},
      {"11000000 kB", 12},
      {"40000000 kB", 39},
      {"1048576 kB", 1},
      {"1048577 kB", 1.5},
      {"2936012 kB", 3},
      {"33554432 kB", 32},
      {"33554433 kB", 33},
      {"[5000000]", 6},
      {"lots kB", std::nullopt},
      {"", std::nullopt},
      // No memory, or more than any device holds (4 TiB is 4,294,967,296 kB), is no reading.
      {"0 kB", std::nullopt},
      {"-5 kB", std::nullopt},
      {"0.0001 kB", std::nullopt},
      {"nan kB", std::nullopt},
      {"inf kB", std::nullopt},
      {"4294967297 kB", std::nullopt},
      {"4294967296 kB", 4096},
  };
  for (const auto& [total, gb] : cases) EXPECT_EQ(ram_gb_from_meminfo(meminfo(total)), gb) << total;
  EXPECT_EQ(ram_gb_from_meminfo(""), std::nullopt);
  EXPECT_EQ(ram_gb_from_meminfo("MemFree: 812344 kB"), std::nullopt);
}

// df counts blocks of 1024 bytes, while the figures are in units of 10^9 bytes with one decimal:
// 115,138,768 x 1024 is 117.90 x 10^9, so 117.9.
TEST(AndroidFigures, TheDataPartitionIsReadFromTheSecondLine) {
  const DataPartition data = data_partition_from_df(
      "Filesystem     1K-blocks     Used Available Use% Mounted on\n"
      "/dev/block/dm-5 115138768 30253948  84884820  27% /data\n");
  EXPECT_EQ(data.total_gb, 117.9);
  EXPECT_EQ(data.free_gb, 86.9);

  // The columns are read independently: a total of "?" must not cost the free figure in the fourth
  // column.
  const DataPartition unreadable =
      data_partition_from_df("Filesystem 1K-blocks Used Available\n/dev/x ? 1 2050000\n");
  EXPECT_EQ(unreadable.total_gb, std::nullopt);
  EXPECT_EQ(unreadable.free_gb, 2.1);

  // A row with fewer than four columns gives neither figure, even if its second column is a
  // number.
  for (const char* short_output : {"", "Filesystem 1K-blocks\n", "header\n/dev/x 1 2\n"}) {
    const DataPartition none = data_partition_from_df(short_output);
    EXPECT_EQ(none.total_gb, std::nullopt) << short_output;
    EXPECT_EQ(none.free_gb, std::nullopt) << short_output;
  }
}

}  // namespace
}  // namespace pralix
