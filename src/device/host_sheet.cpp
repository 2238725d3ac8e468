/*
 * Fills the processor, memory and storage sections of the hardware sheet from plain system
 * readings, for use when the Mac's tools give none. The three builders are independent and share
 * the row helpers with the tool-based sections, so the result has the same shape. Empty or zero
 * input gives no section.
 */
#include "device/host_sheet.h"

#include <charconv>
#include <cmath>

#include "util/strings.h"

namespace pralix {
namespace {

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// A size in GB with the one decimal of the summary's figures.
std::string gb_text(double gb) {
  char digits[32];
  // to_chars ignores the locale, so the decimal mark is a point. The largest size a 64-bit byte
  // count can give, 18446744073.7, takes 13 characters and fits the buffer.
  const auto end = std::to_chars(digits, digits + sizeof digits, gb, std::chars_format::fixed, 1);
  return std::string(digits, end.ptr) + " GB";
}

std::optional<DetailRow> disk_type_row(std::string_view kind) {
  if (kind == "ssd") return detail_row_literal("d.diskType", "SSD");
  if (kind == "hdd") return detail_row_literal("d.diskType", "HDD");
  return std::nullopt;
}

}  // namespace

std::optional<DetailSection> host_cpu_section(const std::vector<std::string>& processor_brands,
                                              std::optional<std::uint64_t> physical_cores) {
  if (processor_brands.empty()) return std::nullopt;
  // The reader gives one brand entry for each thread, so the length of the list is the thread
  // count.
  const std::string threads = std::to_string(processor_brands.size());
  std::optional<DetailRow> cores;
  // A count of none, or of more cores than threads, counts nothing.
  if (!physical_cores || *physical_cores == 0 || *physical_cores > processor_brands.size()) {
    cores = detail_row_with_format("d.cores", "fmt.threads", {threads});
  } else if (*physical_cores == processor_brands.size()) {
    // Equal counts need no second figure: 8 cores with 8 threads show "8", while 8 cores with 16
    // threads take the format below with both.
    cores = detail_row("d.cores", threads);
  } else {
    cores = detail_row_with_format("d.cores", "fmt.coresThreads",
                                   {std::to_string(*physical_cores), threads});
  }
  return detail_section("cpu", {detail_row("d.chip", trim(processor_brands.front())), cores});
}

std::optional<DetailSection> host_memory_section(std::uint64_t total_bytes) {
  if (total_bytes == 0) return std::nullopt;
  // 17,179,869,184 bytes give exactly 16; other sizes go to the nearest whole number.
  const auto gb = static_cast<std::uint64_t>(std::round(static_cast<double>(total_bytes) / kGiB));
  return detail_section("memory", {detail_row("d.ram", std::to_string(gb) + " GB")});
}

std::optional<DetailSection> host_storage_section(const std::vector<DiskEntry>& disks) {
  std::vector<std::optional<DetailRow>> rows;
  for (const DiskEntry& disk : disks) {
    rows.push_back(
        detail_row_with_format("d.diskSize", "fmt.disk", {disk.name, gb_text(disk.total_gb)}));
    // Added even when the kind is "unknown"; the empty row is then dropped by detail_section.
    rows.push_back(disk_type_row(disk.kind));
  }
  return detail_section("storage", std::move(rows));
}

}  // namespace pralix
