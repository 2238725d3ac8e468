#include "util/mask_serial.h"

#include <vector>

#include "util/strings.h"

namespace pralix {
namespace {

constexpr std::string_view kBullet = "\xE2\x80\xA2";
// A serial of at least kShortestPartlyShown characters keeps its first kShownFirst and last
// kShownLast characters around kMiddleBullets bullets.
constexpr size_t kShortestPartlyShown = 8;
constexpr size_t kShownFirst = 4;
constexpr size_t kShownLast = 3;
constexpr size_t kMiddleBullets = 4;

// Byte offsets where each character begins (the text is valid UTF-8).
std::vector<size_t> character_starts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  return starts;
}

}  // namespace

std::string mask_serial(std::string_view serial) {
  const std::string_view s = trim(serial);
  const auto starts = character_starts(s);
  const size_t n = starts.size();
  std::string out;
  if (n >= kShortestPartlyShown) {
    out.append(s.substr(0, starts[kShownFirst]));
    for (size_t i = 0; i < kMiddleBullets; ++i) out.append(kBullet);
    out.append(s.substr(starts[n - kShownLast]));
  } else {
    for (size_t i = 0; i < n; ++i) out.append(kBullet);
  }
  return out;
}

}  // namespace pralix
