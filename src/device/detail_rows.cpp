/*
 * Builds the rows and sections of a detail view and writes them as JSON. The row builders return
 * nothing for blank content, and detail_section drops those gaps and then itself if no row is
 * left. A caller can therefore list the rows it might have without testing each one.
 */
#include "device/detail_rows.h"

#include <algorithm>

#include "util/strings.h"

namespace pralix {

void write(JsonWriter& w, const DetailRow& row) {
  w.begin_object();
  w.field("key", row.key).field("value", row.value);
  // The format and its arguments are written just when present, so a plain row consists of a key
  // and a value.
  if (!row.fmt.empty()) w.field("fmt", row.fmt);
  if (!row.args.empty()) w.field("args", row.args);
  w.end_object();
}

void write(JsonWriter& w, const DetailSection& section) {
  w.begin_object();
  w.field("id", section.id).field("rows", section.rows);
  w.end_object();
}

std::optional<DetailRow> detail_row(std::string_view key, std::string_view value) {
  const std::string_view shown = trim(value);
  if (shown.empty()) return std::nullopt;
  return DetailRow{.key = std::string(key), .value = std::string(shown)};
}

std::optional<DetailRow> detail_row_with_format(std::string_view key, std::string_view fmt,
                                                std::vector<std::string> args) {
  // One argument with content keeps the row. An empty list also satisfies all_of, so a row without
  // arguments is dropped too.
  if (std::ranges::all_of(args, [](const std::string& a) { return trim(a).empty(); })) {
    return std::nullopt;
  }
  std::string value;
  // Joins the arguments into a readable value beside the format: "8" and "16" give "8 · 16". Blank
  // arguments keep their place.
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) value += " · ";
    value += args[i];
  }
  return DetailRow{.key = std::string(key),
                   .value = std::move(value),
                   .fmt = std::string(fmt),
                   .args = std::move(args)};
}

// Unlike detail_row, this neither trims nor refuses blank text, so it always yields a row.
DetailRow detail_row_literal(std::string_view key, std::string_view text) {
  return {.key = std::string(key), .value = std::string(text)};
}

// Takes the rows by value so that their strings can be moved into the section, in the given order.
std::optional<DetailSection> detail_section(std::string_view id,
                                            std::vector<std::optional<DetailRow>> rows) {
  DetailSection section{.id = std::string(id)};
  for (auto& row : rows) {
    if (row) section.rows.push_back(std::move(*row));
  }
  if (section.rows.empty()) return std::nullopt;
  return section;
}

}  // namespace pralix
