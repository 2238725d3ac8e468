#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inspect/inspect_env.h"
#include "storage/storage_scan_record.h"
#include "storage/storage_walk.h"

namespace pralix {

// The Mac's categories in the order the answer lists them, each with its budget: "apps"
// ("/Applications" and the home's "Applications"), "caches", "trash", "downloads", "desktop" and
// "documents", every folder read through `env`. Without a home folder that the environment's
// guards accept the categories under it have no roots: a relative home would count whatever the
// working folder holds, and the root folder the machine's own folders a second time.
std::vector<CategoryPlan> mac_storage_plan(const InspectEnv& env);

// The answer lists at most this many large files.
inline constexpr std::size_t kMaxLargeFiles = 20;

// Orders the files largest first, equal sizes in the order found, and keeps the first
// `kMaxLargeFiles`.
void keep_largest_files(std::vector<LargeFile>& files);

struct DiskSpace {
  std::uint64_t total_bytes = 0;
  std::uint64_t free_bytes = 0;                // available to the user
  std::optional<std::uint64_t> fs_free_bytes;  // the file system's, where it holds a part back
};

// The disk mounted on "/", else the largest one (of equal ones the last listed); zeros when
// there is none.
DiskSpace system_disk_space(const std::vector<platform::DiskReading>& disks);

// Walks the plan's categories one after the other, then reads the disks.
StorageScan scan_storage(const std::vector<CategoryPlan>& plan, platform::SystemFacts& system,
                         const MonotonicClock& clock);

// The command's body: the Mac's plan for the environment's home folder. This machine's steady
// clock times the walk's budgets.
StorageScan read_storage_scan(const InspectEnv& env);

}  // namespace pralix
