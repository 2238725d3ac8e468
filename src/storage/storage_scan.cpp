/*
 * Measures what takes space on the Mac: a plan gives each category its folders and time budget, a
 * walk of each adds one record, and the disk readings supply the totals. The categories append to
 * one shared list of large files, so it is trimmed only after the last of them.
 */
#include "storage/storage_scan.h"

#include <algorithm>

#include "util/path.h"

namespace pralix {
namespace {

using std::chrono::seconds;

bool is_root_folder(std::string_view mount) {
  const auto parts = path_components(mount);
  return parts.size() == 1 && parts.front() == "/";
}

}  // namespace

std::vector<CategoryPlan> mac_storage_plan(const InspectEnv& env) {
  const auto under_home = [&env](std::string_view folder) {
    const auto path = env.in_home(folder);
    return path ? std::vector<std::string>{env.file(*path).string()} : std::vector<std::string>{};
  };
  // This root lies outside the home, so "apps" keeps it even when the home is refused.
  std::vector<std::string> apps{env.file("/Applications").string()};
  for (auto& root : under_home("Applications")) apps.push_back(std::move(root));
  return {
      {"apps", std::move(apps), seconds(8), false},
      {"caches", under_home("Library/Caches"), seconds(5), false},
      {"trash", under_home(".Trash"), seconds(3), false},
      {"downloads", under_home("Downloads"), seconds(6), true},
      {"desktop", under_home("Desktop"), seconds(4), true},
      {"documents", under_home("Documents"), seconds(8), true},
  };
}

void keep_largest_files(std::vector<LargeFile>& files) {
  std::stable_sort(files.begin(), files.end(),
                   [](const LargeFile& a, const LargeFile& b) { return a.bytes > b.bytes; });
  if (files.size() > kMaxLargeFiles) files.resize(kMaxLargeFiles);
}

DiskSpace system_disk_space(const std::vector<platform::DiskReading>& disks) {
  const platform::DiskReading* chosen = nullptr;
  for (const auto& disk : disks) {
    if (is_root_folder(disk.mount)) {
      chosen = &disk;
      break;
    }
    // Without a "/" disk, totals of 500, 1000 and 1000 choose the third; a later "/" still
    // replaces it and ends the loop.
    if (!chosen || disk.total_bytes >= chosen->total_bytes) chosen = &disk;
  }
  if (!chosen) return {};
  // The order matters: the available bytes become `free_bytes`, and the reading's own `free_bytes`
  // becomes `fs_free_bytes`.
  return {chosen->total_bytes, chosen->available_bytes, chosen->free_bytes};
}

StorageScan scan_storage(const std::vector<CategoryPlan>& plan, platform::SystemFacts& system,
                         const MonotonicClock& clock) {
  const auto start = clock();
  StorageScan scan;
  for (const auto& category : plan) {
    walk_storage_category(scan.categories, category, clock, scan.large_files);
  }
  keep_largest_files(scan.large_files);
  const DiskSpace disk = system_disk_space(system.disks());
  scan.total_bytes = disk.total_bytes;
  scan.free_bytes = disk.free_bytes;
  scan.fs_free_bytes = disk.fs_free_bytes;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock() - start);
  // The time includes the disk reading; a negative count would turn huge when cast to unsigned, so
  // it becomes 0.
  scan.ms = elapsed.count() > 0 ? static_cast<std::uint64_t>(elapsed.count()) : 0;
  return scan;
}

StorageScan read_storage_scan(const InspectEnv& env) {
  return scan_storage(mac_storage_plan(env), *env.system, &std::chrono::steady_clock::now);
}

}  // namespace pralix
