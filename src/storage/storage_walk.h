#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/storage_scan_record.h"

namespace pralix {

using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

// Files of at least this many bytes (300 MiB) are listed as large files.
inline constexpr std::uint64_t kLargeFileBytes = 300ull * 1024 * 1024;

// Within a folder the budget is checked once every this many entries: a clock reading for each
// one made the walk a few percent slower, and this many status reads overrun a budget of seconds
// by little even where each one waits for the disk.
inline constexpr std::size_t kEntriesPerClockReading = 16;

// One category to measure: its folders in walk order, and how long all of them may take.
struct CategoryPlan {
  std::string id;
  std::vector<std::string> roots;
  std::chrono::steady_clock::duration budget;
  bool collects_large_files = false;
};

// Walks the category's roots depth first without following symbolic links, and appends one
// `StorageCategory` to `categories` and every file of at least `kLargeFileBytes` (when the
// category collects them) to `large_files`, in the order the walk meets them.
//
// A root that does not exist adds nothing. The category is partial when its budget runs out
// (the clock is read before each folder and before every `kEntriesPerClockReading`th entry in
// it, the first included, so one huge folder cannot hold up the categories after it), or when a
// folder or entry that exists cannot be read; what was counted up to then stays. Sizes are file
// lengths; a sum past the 64-bit range stays at its largest.
void walk_storage_category(std::vector<StorageCategory>& categories, const CategoryPlan& plan,
                           const MonotonicClock& clock, std::vector<LargeFile>& large_files);

}  // namespace pralix
