#pragma once

#include <string>
#include <string_view>

namespace pralix {

// The inventory file's new content after adding `row` for the device `key`, from its present
// content (UTF-8, empty for a new file): the byte-order mark, the file's own first line (the
// `header` for a new or blank file), every other non-blank line except the rows of the key
// (those whose third cell is ="KEY" or "KEY"; none for an empty key), then the row; CR LF after
// every line. A header or row that holds line breaks has them turned into blanks, so that it
// stays one line of the file.
std::string merged_stock_csv(std::string_view existing, std::string_view key,
                             std::string_view header, std::string_view row);

}  // namespace pralix
