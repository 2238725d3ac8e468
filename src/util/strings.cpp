/*
 * Helpers for UTF-8 text: changing case, trimming, splitting, replacing and filtering. Case
 * changes decode the text to code points, map each one and encode the result, while the other
 * functions work directly on the bytes. Trimming and splitting answer views into the caller's
 * text, so that text must outlive them.
 */
#include "util/strings.h"

#include <locale.h>
#include <wctype.h>

#include <array>

#include "util/upper_case_table.h"
#include "util/utf8.h"

namespace pralix {
namespace {

// The multi-byte UTF-8 forms of the Unicode White_Space characters.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

bool is_ascii_space(char c) {
  // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of the white space character at the start (or end) of `text`, 0 when there is none.
size_t space_at_start(std::string_view text) {
  // front() on an empty view is undefined, so this check comes first; the 0 it answers also ends
  // the loops in `trim`.
  if (text.empty()) return 0;
  if (is_ascii_space(text.front())) return 1;
  for (auto s : kWideSpaces)
    if (text.starts_with(s)) return s.size();
  return 0;
}

size_t space_at_end(std::string_view text) {
  if (text.empty()) return 0;
  if (is_ascii_space(text.back())) return 1;
  for (auto s : kWideSpaces)
    if (text.ends_with(s)) return s.size();
  return 0;
}

// The C library's case tables for Unicode; none when the system lacks a UTF-8 locale, and then
// only ASCII letters change case.
locale_t unicode_locale() {
  // Made once, on first use, and kept for the life of the process. The process's own locale is not
  // changed by it.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

char32_t lower_char(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  const locale_t locale = unicode_locale();
  return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale)) : c;
}

char32_t upper_char(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
  const locale_t locale = unicode_locale();
  return locale ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale)) : c;
}

}  // namespace

std::string upper_case(std::string_view text) {
  std::u32string raised;
  raised.reserve(text.size());
  for (const char32_t c : decode_utf8(text)) {
    // The table goes first because towupper_l can answer only one character: "ß" has to become
    // two, "SS".
    if (const auto several = multi_char_upper(c)) {
      raised += *several;
    } else {
      raised += upper_char(c);
    }
  }
  return encode_utf8(raised);
}

std::string lower_case(std::string_view text) {
  constexpr char32_t kCapitalIWithDot = 0x130;
  std::u32string lowered;
  lowered.reserve(text.size());
  for (const char32_t c : decode_utf8(text)) {
    // towlower_l answers a single character, so this two-character result is written out here.
    if (c == kCapitalIWithDot) {
      lowered += U"i\u0307";
    } else {
      lowered += lower_char(c);
    }
  }
  return encode_utf8(lowered);
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string_view trim(std::string_view text) {
  while (size_t n = space_at_start(text)) text.remove_prefix(n);
  while (size_t n = space_at_end(text)) text.remove_suffix(n);
  return text;
}

// `start` marks the first byte of the current word and `i` the byte being looked at. For "a  b",
// the space at 1 ends "a", the space at 2 finds i equal to start and adds nothing, and "b" is
// added after the loop. Stepping by single bytes cannot find a space inside a valid character,
// because each multi-byte space begins with a lead byte.
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (const size_t n = space_at_start(text.substr(i))) {
      if (i > start) words.push_back(text.substr(start, i - start));
      i += n;
      start = i;
    } else {
      ++i;
    }
  }
  if (i > start) words.push_back(text.substr(start, i - start));
  return words;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for_each_line(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

// Without a line feed the whole rest is the line and `text` becomes empty. "a\n" leaves `text`
// empty just as "a" does, so a caller looping until it is empty sees no last empty line, unlike
// with `split_lines`.
std::string_view take_line(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

// The search resumes after each match and never looks at inserted text, so replacing "aa" by "b"
// in "aaa" gives "ba". An empty `from` would match at 0 forever.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  while (true) {
    const size_t at = text.find(from);
    out += text.substr(0, at);
    if (at == std::string_view::npos) return out;
    out += to;
    text.remove_prefix(at + from.size());
  }
}

std::string without_control_chars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) continue;
    // U+0080 to U+009F are written C2 80 to C2 9F.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    // Bytes 80 to 9F count as a control character only after C2; elsewhere they are parts of other
    // characters, as in "À" (C3 80). A C2 at the very end sees 0 as its next byte and is kept.
    if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

// Bytes of multi-byte characters are all above 0x7F, so UTF-8 text stays intact.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace pralix
