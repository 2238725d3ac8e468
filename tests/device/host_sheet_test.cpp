/*
 * Checks the processor, memory and storage sections made from the host's own facts, without any
 * tool output. Each test passes plain values to one builder and compares the rows as JSON text,
 * which fixes their order, formats and arguments. A builder with nothing to show gives no section.
 */
#include "device/host_sheet.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

std::string rows_json(const std::optional<DetailSection>& section) {
  return section ? to_json(section->rows) : "none";
}

TEST(HostSheet, ProcessorNameWithItsCoresAndThreads) {
  // One entry stands for one thread, so the length of the list is the thread count. The blanks
  // around the name must not reach the row.
  const std::vector<std::string> eight(8, " AMD EPYC 7B13 ");
  struct Case {
    const char* what;
    std::vector<std::string> brands;
    std::optional<std::uint64_t> cores;
    const char* rows;
  };
  // With eight threads, 8 cores give one number, 4 give "4 · 8", and 9 cannot be right, so the
  // count is dropped as if unknown. Blank names still count as threads, but an empty list gives no
  // section even when a core count is known.
  const Case cases[] = {
      {"one thread a core: the count alone", eight, 8,
       R"([{"key":"d.chip","value":"AMD EPYC 7B13"},{"key":"d.cores","value":"8"}])"},
      {"two threads a core", eight, 4,
       R"([{"key":"d.chip","value":"AMD EPYC 7B13"},)"
       R"({"key":"d.cores","value":"4 · 8","fmt":"fmt.coresThreads","args":["4","8"]}])"},
      {"cores not counted: the threads, called so", eight, std::nullopt,
       R"([{"key":"d.chip","value":"AMD EPYC 7B13"},)"
       R"({"key":"d.cores","value":"8","fmt":"fmt.threads","args":["8"]}])"},
      {"a count of more cores than threads counts nothing", eight, 9,
       R"([{"key":"d.chip","value":"AMD EPYC 7B13"},)"
       R"({"key":"d.cores","value":"8","fmt":"fmt.threads","args":["8"]}])"},
      {"a processor that names no model", {"", ""}, 2, R"([{"key":"d.cores","value":"2"}])"},
      {"no processors listed", {}, 4, "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rows_json(host_cpu_section(c.brands, c.cores)), c.rows) << c.what;
}

TEST(HostSheet, MemoryAsTheSummaryCountsIt) {
  // 23.5 GiB, what a machine of 24 GB leaves the system, is 24 as in the summary's figure.
  EXPECT_EQ(rows_json(host_memory_section(25'232'932'864)), R"([{"key":"d.ram","value":"24 GB"}])");
  // Zero bytes means no section, not a row of 0 GB.
  EXPECT_EQ(rows_json(host_memory_section(0)), "none");
}

TEST(HostSheet, EachDiskWithItsSizeAndAKnownKind) {
  // A type row names no disk, so it has to follow its own disk's size row directly. The unknown
  // kind adds no such row, and 270.0 keeps its decimal.
  const std::vector<DiskEntry> disks = {
      {.name = "/dev/nvme0n1p2", .mount = "/", .total_gb = 1000.2, .kind = "ssd"},
      {.name = "/dev/sda1", .mount = "/srv", .total_gb = 4000.8, .kind = "hdd"},
      {.name = "/dev/vda", .mount = "/data", .total_gb = 270.0, .kind = "unknown"},
  };
  EXPECT_EQ(rows_json(host_storage_section(disks)),
            R"([{"key":"d.diskSize","value":"/dev/nvme0n1p2 · 1000.2 GB","fmt":"fmt.disk",)"
            R"("args":["/dev/nvme0n1p2","1000.2 GB"]},{"key":"d.diskType","value":"SSD"},)"
            R"({"key":"d.diskSize","value":"/dev/sda1 · 4000.8 GB","fmt":"fmt.disk",)"
            R"("args":["/dev/sda1","4000.8 GB"]},{"key":"d.diskType","value":"HDD"},)"
            R"({"key":"d.diskSize","value":"/dev/vda · 270.0 GB","fmt":"fmt.disk",)"
            R"("args":["/dev/vda","270.0 GB"]}])");
  EXPECT_EQ(rows_json(host_storage_section({})), "none");
}

}  // namespace
}  // namespace pralix
