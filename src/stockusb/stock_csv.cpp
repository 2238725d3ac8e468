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

}  // namespace

std::string merged_stock_csv(std::string_view existing, std::string_view key,
                             std::string_view header, std::string_view row) {
  while (existing.starts_with(kByteOrderMark)) existing.remove_prefix(kByteOrderMark.size());
  const std::vector<std::string_view> lines = kept_lines(existing);
  const std::string quoted_key = "\"" + std::string(key) + "\"";

  std::string out(kByteOrderMark);
  const auto add_line = [&out](std::string_view line) { out.append(line).append("\r\n"); };
  if (lines.empty()) {
    add_line(one_line(header));
  } else {
    add_line(lines.front());
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!key.empty() && lines[i].find(quoted_key) != std::string_view::npos) continue;
    add_line(lines[i]);
  }
  add_line(one_line(row));
  return out;
}

}  // namespace pralix
