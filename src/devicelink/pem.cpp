#include "devicelink/pem.h"

#include "util/base64.h"

namespace pralix::devicelink {
namespace {

constexpr std::string_view kBegin = "-----BEGIN ", kEnd = "-----END ", kDashes = "-----";

std::string_view trim_blanks(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

// The label of a "-----BEGIN label-----" or "-----END label-----" line, or nothing.
std::optional<std::string_view> boundary_label(std::string_view line, std::string_view kind) {
  if (!line.starts_with(kind) || !line.ends_with(kDashes) ||
      line.size() < kind.size() + kDashes.size()) {
    return std::nullopt;
  }
  return line.substr(kind.size(), line.size() - kind.size() - kDashes.size());
}

}  // namespace

std::optional<PemSection> first_pem_section(std::string_view text,
                                            const std::function<bool(std::string_view)>& wanted) {
  std::optional<std::string> open_label;
  SecureBytes base64;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = trim_blanks(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!open_label) {
      if (const auto label = boundary_label(line, kBegin)) {
        open_label = std::string(*label);
        base64.clear();
      }
      continue;
    }
    if (const auto label = boundary_label(line, kEnd)) {
      if (*label != *open_label) return std::nullopt;
      auto content = from_base64(as_text(base64));
      if (!content) return std::nullopt;
      if (wanted(*open_label)) return PemSection{std::move(*open_label), std::move(*content)};
      open_label.reset();
      continue;
    }
    base64.insert(base64.end(), line.begin(), line.end());
  }
  return std::nullopt;  // no wanted section, or one without its end line
}

}  // namespace pralix::devicelink
