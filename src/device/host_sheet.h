#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/detail_rows.h"
#include "device/device_info.h"

namespace pralix {

// The hardware sheet's sections that the host's own system reader can fill where the Mac's tools
// give nothing, in the sheet's own rows. Each gives nothing when the reader has nothing to show.

// The processor's name (`d.chip`) and its cores (`d.cores`): with the threads beside them where
// the two differ, as threads alone where the system does not count its cores.
std::optional<DetailSection> host_cpu_section(const std::vector<std::string>& processor_brands,
                                              std::optional<std::uint64_t> physical_cores);

// The installed memory (`d.ram`) in GB of 2^30 bytes, a whole number, as the device summary has it.
std::optional<DetailSection> host_memory_section(std::uint64_t total_bytes);

// Each disk of the summary: its name with its size (`d.diskSize`), then its kind (`d.diskType`)
// where that is known.
std::optional<DetailSection> host_storage_section(const std::vector<DiskEntry>& disks);

}  // namespace pralix
