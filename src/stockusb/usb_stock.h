#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inspect/inspect_env.h"

namespace pralix {

inline constexpr std::string_view kStockFileName = "Pralix-kiem-kho.csv";

// The inventory file on the first volume that takes it and can be written, with free space: the
// volume the program runs from, or a volume under "/Volumes" that holds the file already or an
// entry whose lower-cased name begins with "pralix". A path as the readers name it, or none.
std::optional<std::string> locate_stock_csv(const InspectEnv& env);

// Writes the row of the device `key` into the inventory file, in place of its older rows, and
// answers the file's path; none when there is no such file, it cannot be read or is not UTF-8
// (it then stays untouched), or the writing fails (the file then keeps its old content).
std::optional<std::string> append_stock_row(const InspectEnv& env, std::string_view key,
                                            std::string_view header, std::string_view row);

}  // namespace pralix
