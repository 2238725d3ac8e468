#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json_writer.h"

namespace pralix {

// One labelled line of a hardware sheet. The page translates `key`, and shows either `fmt` filled
// with `args` or the value word of `value`.
struct DetailRow {
  std::string key;    // a label key beginning "d."
  std::string value;  // for a formatted row, the arguments joined with " · "
  std::string fmt;    // a format key beginning "fmt.", or "" for a plain row (not written then)
  std::vector<std::string> args;  // not written when empty
};

struct DetailSection {
  std::string id;
  std::vector<DetailRow> rows;  // never empty
};

void write(JsonWriter& w, const DetailRow& row);
void write(JsonWriter& w, const DetailSection& section);

// Builders that give nothing rather than a row or section with nothing to show.

// A plain row with the trimmed value; nothing when that is empty.
std::optional<DetailRow> detail_row(std::string_view key, std::string_view value);
// A formatted row; nothing when every argument is empty once trimmed.
std::optional<DetailRow> detail_row_with_format(std::string_view key, std::string_view fmt,
                                                std::vector<std::string> args);
// A plain row with a fixed text, such as "yes".
DetailRow detail_row_literal(std::string_view key, std::string_view text);
// The rows that exist, in their order; nothing when none does.
std::optional<DetailSection> detail_section(std::string_view id,
                                            std::vector<std::optional<DetailRow>> rows);

}  // namespace pralix
