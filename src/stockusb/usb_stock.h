#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inspect/inspect_env.h"
#include "util/json_writer.h"

namespace pralix {

inline constexpr std::string_view kStockFileName = "Pralix-kiem-kho.csv";

// The inventory file on the first volume that takes it and can be written, with free space: the
// volume the program runs from, or a volume under "/Volumes" that holds the file already or an
// entry whose lower-cased name begins with "pralix". A path as the readers name it, or none.
std::optional<std::string> locate_stock_csv(const InspectEnv& env);

// The largest inventory file that a row is merged into, about 20,000 rows: the file is read and
// rewritten whole, so a larger one is refused rather than held in memory.
inline constexpr std::uint64_t kStockFileLimit = 4 * 1024 * 1024;
// How long a row waits for the other writers of its file, in this process or another.
inline constexpr std::chrono::milliseconds kStockLockWait = std::chrono::seconds(10);

struct StockWriteBounds {
  std::uint64_t file_bytes = kStockFileLimit;
  std::chrono::milliseconds lock_wait = kStockLockWait;
};

// What writing a row did: the file's path when the row is in the file; none when it is not,
// with `too_large` set when the file was refused for its size.
struct StockRowWrite {
  std::optional<std::string> path;
  bool too_large = false;
};

void write(JsonWriter& w, const StockRowWrite& r);

// Writes the row of the device `key` into the inventory file, in place of its older rows, and
// answers the file's path. No path when there is no such file, it is larger than the bound,
// cannot be read or is not UTF-8 (it then stays untouched), another writer holds it longer than
// the bound, or the writing fails (the file then keeps its old content). The read, merge and
// replace hold the file against every other writer that takes its lock, so that a row another
// writer was answered for is never written over.
StockRowWrite append_stock_row(const InspectEnv& env, std::string_view key, std::string_view header,
                               std::string_view row, const StockWriteBounds& bounds = {});

}  // namespace pralix
