#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/json_writer.h"

namespace pralix {

// What one category of the user's areas holds.
struct StorageCategory {
  std::string id;
  std::uint64_t bytes = 0;
  // The count is a lower bound: the time budget ran out or a folder could not be read fully.
  bool partial = false;
};

struct LargeFile {
  std::string path;
  std::string name;
  std::uint64_t bytes = 0;
  std::optional<std::uint64_t> modified;  // Unix seconds; none before the epoch
};

// What takes space on the disk. The empty record (no categories) is what a broken scan answers.
struct StorageScan {
  std::uint64_t total_bytes = 0;  // of the system disk
  std::uint64_t free_bytes = 0;   // what the user may still write
  // All the free space, the part that the file system holds back for its owner included; none
  // where the system holds no such part back.
  std::optional<std::uint64_t> fs_free_bytes;
  std::vector<StorageCategory> categories;
  std::vector<LargeFile> large_files;  // largest first
  std::uint64_t ms = 0;                // how long the scan took
};

void write(JsonWriter& w, const StorageCategory& c);
void write(JsonWriter& w, const LargeFile& f);
void write(JsonWriter& w, const StorageScan& s);

}  // namespace pralix
