#include "stockusb/stock_csv.h"

#include <vector>

#include "util/strings.h"

namespace pralix {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text as one line: CR and LF become blanks.
std::string one_line(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

// The text between two double quotes, as it stands.
std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The non-blank lines, each without the CR of its CR LF.
std::vector<std::string_view> kept_lines(std::string_view text) {
  std::vector<std::string_view> kept;
  const auto lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (i + 1 < lines.size() && line.ends_with('\r')) line.remove_suffix(1);
    if (!trim(line).empty()) kept.push_back(line);
  }
  return kept;
}

// The serial cell (the third) of a line as it is written, quotes and all. Commas inside quotes
// belong to their cell, so a model such as "MacBook Air (M2, 2022)" shifts no cell.
std::string_view serial_cell(std::string_view line) {
  constexpr int kSerialCell = 2;
  int cell = 0;
  std::size_t start = 0;
  bool in_quotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      in_quotes = !in_quotes;  // a doubled quote inside a cell turns it off and on again
    } else if (line[i] == ',' && !in_quotes) {
      if (cell == kSerialCell) return line.substr(start, i - start);
      ++cell;
      start = i + 1;
    }
  }
  return cell == kSerialCell ? line.substr(start) : std::string_view();
}

// Whether the line is the row of the device `key`: its serial cell is the key in one of the two
// forms the page writes, ="KEY" or "KEY". Only that cell counts, so a key that is another
// device's model number or part of its model keeps that device's row.
bool is_row_of(std::string_view line, std::string_view key) {
  const std::string_view cell = serial_cell(line);
  if (cell.starts_with('=')) return cell.substr(1) == quoted(key);
  return cell == quoted(key);
}

}  // namespace

std::string merged_stock_csv(std::string_view existing, std::string_view key,
                             std::string_view header, std::string_view row) {
  while (existing.starts_with(kByteOrderMark)) existing.remove_prefix(kByteOrderMark.size());
  const std::vector<std::string_view> lines = kept_lines(existing);

  std::string out(kByteOrderMark);
  const auto add_line = [&out](std::string_view line) { out.append(line).append("\r\n"); };
  if (lines.empty()) {
    add_line(one_line(header));
  } else {
    add_line(lines.front());
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!key.empty() && is_row_of(lines[i], key)) continue;
    add_line(lines[i]);
  }
  add_line(one_line(row));
  return out;
}

}  // namespace pralix
