#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

#include "plist/budget.h"
#include "plist/codec.h"
#include "plist/in_place.h"
#include "plist/xml_counts.h"
#include "plist/xml_dates.h"
#include "plist/xml_space.h"
#include "util/base64.h"
#include "util/utf8.h"

namespace pralix::plist {
namespace {

std::string_view trim_xml_space(std::string_view text) {
  while (!text.empty() && is_xml_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_xml_space(text.back())) text.remove_suffix(1);
  return text;
}

Error malformed(std::string what) {
  return Error(ErrorKind::malformed, std::move(what));
}

Integer parse_integer(std::string_view text) {
  text = trim_xml_space(text);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) throw Error(ErrorKind::bad_number, "<integer> holds no number");
  __extension__ using Unsigned128 = unsigned __int128;
  // A magnitude of up to 2^127 when negative, 2^127 − 1 otherwise: what 128 bits hold.
  const Unsigned128 limit = (Unsigned128(1) << 127) - (negative ? 0 : 1);
  Unsigned128 magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') throw Error(ErrorKind::bad_number, "<integer> is not decimal");
    const unsigned digit = unsigned(c - '0');
    if (magnitude > (limit - digit) / 10) {
      throw Error(ErrorKind::bad_number, "<integer> is beyond 128 bits");
    }
    magnitude = magnitude * 10 + digit;
  }
  if (negative) magnitude = ~magnitude + 1;
  return Integer::from_bits(std::uint64_t(magnitude >> 64), std::uint64_t(magnitude));
}

double parse_real(std::string_view text) {
  text = trim_xml_space(text);
  if (text == "+infinity" || text == "infinity" || text == "inf") {
    return std::numeric_limits<double>::infinity();
  }
  if (text == "-infinity" || text == "-inf") return -std::numeric_limits<double>::infinity();
  if (text.starts_with('+')) text.remove_prefix(1);
  double v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw Error(ErrorKind::bad_number, "<real> is not a number");
  }
  return v;
}

// The character that the reference after an "&" names; `text` moves past the reference's ";".
// A reference may name only what the raw bytes could carry: no NUL, surrogate or code point
// beyond U+10FFFF.
char32_t reference(std::string_view& text) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
  for (const auto& [name, c] : kNamed) {
    if (text.starts_with(name)) {
      text.remove_prefix(name.size());
      return char32_t(c);
    }
  }
  if (!text.starts_with('#')) throw malformed("an & that begins no reference");
  text.remove_prefix(1);
  const bool hex = text.starts_with('x');
  if (hex) text.remove_prefix(1);
  constexpr std::uint32_t kBeyond = 0x110000;
  std::uint32_t code = 0;
  std::size_t digits = 0;
  for (; digits < text.size() && text[digits] != ';'; ++digits) {
    const char c = text[digits];
    const int digit = c >= '0' && c <= '9'                            ? c - '0'
                      : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                      : -1;
    if (digit < 0) throw malformed("a character reference that is no number");
    code = std::min(code * (hex ? 16 : 10) + std::uint32_t(digit), kBeyond);
  }
  if (digits == 0 || digits == text.size()) throw malformed("a character reference without ;");
  text.remove_prefix(digits + 1);
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code >= kBeyond) {
    throw Error(ErrorKind::bad_text, "a character reference to no character");
  }
  return char32_t(code);
}

// A start tag: the element's name, and whether it ends there ("<true/>").
struct Tag {
  std::string_view name;
  bool empty = false;
};

// Reads the list's text without a document tree: a first pass counts the elements of each
// container, so that each is given its exact room once and its values are read straight into it.
// Whatever XML allows around the values is passed over: white space, comments, processing
// instructions, the declaration, a DOCTYPE that declares no entities, and attributes.
class XmlReader {
 public:
  XmlReader(std::string_view text, Budget& budget) : text_(text), budget_(budget) {}

  // The value of the document: the one value inside its `plist` element, or its root element.
  // Around the root only white space, comments, processing instructions and (before it) a
  // DOCTYPE may stand; the daemon and devices end their lists with a line end.
  Value document() {
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
    for (;;) {
      skip_space();
      if (at_end()) throw malformed("no root element");
      if (peek() != '<') throw malformed("text outside the root element");
      if (skip_comment_or_instruction()) continue;
      if (rest().starts_with("<!DOCTYPE")) {
        doctype();
        continue;
      }
      if (rest().starts_with("<!") || rest().starts_with("</")) throw malformed("not XML");
      break;
    }
    budget_.spend_values(1);
    counts_ = count_children(text_, at_, budget_);
    const Tag root = start_tag();
    Value v;
    if (root.name == "plist") {
      const auto one_value = [] { return malformed("<plist> must hold exactly one value"); };
      if (root.empty) throw one_value();
      skip_between("plist");
      if (closing("plist")) throw one_value();
      v = value(start_tag(), 0);
      skip_between("plist");
      if (!closing("plist")) throw one_value();
    } else {
      v = value(root, 0);
    }
    for (;;) {
      skip_space();
      if (at_end()) return v;
      if (!skip_comment_or_instruction()) throw malformed("an element or text after the root");
    }
  }

 private:
  bool at_end() const { return at_ == text_.size(); }
  // The next character; the text holds no zero byte, so zero stands for its end.
  char peek() const { return at_end() ? '\0' : text_[at_]; }
  std::string_view rest() const { return text_.substr(at_); }

  void skip_space() {
    while (at_ < text_.size() && is_xml_space(text_[at_])) ++at_;
  }

  // Moves past the next `end`, which must come.
  void skip_past(std::string_view end, const char* what) {
    const std::size_t found = text_.find(end, at_);
    if (found == std::string_view::npos) throw malformed(std::string(what) + " has no end");
    at_ = found + end.size();
  }

  // Passes over a comment or processing instruction (the declaration among them) at `at_`.
  bool skip_comment_or_instruction() {
    if (skip("<!--")) {
      skip_past("-->", "a comment");
      return true;
    }
    if (skip("<?")) {
      name("a processing instruction");
      skip_past("?>", "a processing instruction");
      return true;
    }
    return false;
  }

  // The XML name at `at_` (letters, digits, "_", ":", "-", "." and any character beyond ASCII,
  // not beginning with a digit, "-" or "."); `at_` moves past it.
  std::string_view name(const char* what) {
    const auto starts = [](char c) {
      return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == ':' ||
             static_cast<unsigned char>(c) >= 0x80;
    };
    const std::size_t begin = at_;
    if (at_ < text_.size() && starts(text_[at_])) {
      ++at_;
      while (at_ < text_.size() &&
             (starts(text_[at_]) || (text_[at_] >= '0' && text_[at_] <= '9') || text_[at_] == '-' ||
              text_[at_] == '.')) {
        ++at_;
      }
    }
    if (at_ == begin) throw malformed(std::string("not XML: ") + what + " without a name");
    return text_.substr(begin, at_ - begin);
  }

  // A DOCTYPE: the root's name, an external identifier and an internal subset, each optional
  // after the first. The subset may hold markup declarations, comments and processing
  // instructions; one that declares entities is refused.
  void doctype() {
    at_ += std::string_view("<!DOCTYPE").size();
    space("DOCTYPE");
    name("a DOCTYPE");
    skip_space();
    if (skip("SYSTEM")) {
      space("DOCTYPE");
      literal();
    } else if (skip("PUBLIC")) {
      space("DOCTYPE");
      literal();
      space("DOCTYPE");
      literal();
    }
    skip_space();
    if (skip("[")) {
      for (;;) {
        skip_space();
        if (skip("]")) break;
        if (skip_comment_or_instruction()) continue;
        if (rest().starts_with("<!ENTITY")) throw malformed("the DOCTYPE declares entities");
        if (!skip("<!")) throw malformed("not XML: a DOCTYPE's subset holds no declaration");
        name("a declaration");
        while (peek() != '>') {
          if (at_end()) throw malformed("a declaration has no end");
          if (peek() == '"' || peek() == '\'') {
            literal();
          } else if (peek() == '<') {
            throw malformed("not XML: a declaration inside a declaration");
          } else {
            ++at_;
          }
        }
        ++at_;
      }
      skip_space();
    }
    if (!skip(">")) throw malformed("not XML: a broken DOCTYPE");
  }

  // White space, of which there must be some.
  void space(const char* where) {
    const std::size_t before = at_;
    skip_space();
    if (at_ == before) throw malformed(std::string("not XML: a broken ") + where);
  }

  // A quoted literal, "..." or '...'.
  void literal() {
    const char quote = peek();
    if (quote != '"' && quote != '\'') throw malformed("not XML: a value unquoted");
    ++at_;
    skip_past(std::string_view(&quote, 1), "a quoted value");
  }

  // Passes over what may stand between the elements of a container: white space, comments and
  // processing instructions. What follows is a tag.
  void skip_between(std::string_view container) {
    for (;;) {
      skip_space();
      if (peek() != '<') {
        throw malformed(std::string(at_end() ? "the list ends inside <" : "text inside <") +
                        std::string(container) + ">");
      }
      if (!skip_comment_or_instruction()) return;
    }
  }

  // The start tag at `at_`, its attributes passed over.
  Tag start_tag() {
    ++at_;  // '<'
    Tag tag{name("a tag")};
    for (;;) {
      const std::size_t before = at_;
      skip_space();
      if (skip(">")) return tag;
      if (skip("/>")) {
        tag.empty = true;
        return tag;
      }
      if (at_ == before || at_end()) throw malformed("not XML: a broken start tag");
      attribute();
    }
  }

  // One attribute, name="value" or name='value', passed over.
  void attribute() {
    name("an attribute");
    skip_space();
    if (!skip("=")) throw malformed("not XML: an attribute without a value");
    skip_space();
    literal();
  }

  bool skip(std::string_view s) {
    if (!rest().starts_with(s)) return false;
    at_ += s.size();
    return true;
  }

  // Reads the end tag of `name` when one stands at `at_`; another end tag is refused.
  bool closing(std::string_view name) {
    if (!rest().starts_with("</")) return false;
    at_ += 2;
    if (!skip(name) || (peek() != '>' && !is_xml_space(peek()))) {
      throw malformed("not XML: an end tag that closes no <" + std::string(name) + ">");
    }
    skip_space();
    if (!skip(">")) throw malformed("not XML: a broken end tag");
    return true;
  }

  Value value(const Tag& tag, int depth) {
    if (depth > kMaxNesting) throw Error(ErrorKind::too_deep, "property list nested too deeply");
    const std::string_view name = tag.name;
    if (name == "dict") return dictionary(tag, depth);
    if (name == "array") return array(tag, depth);
    if (name == "string") return string(tag);
    if (name == "integer") return parse_integer(text(tag));
    if (name == "real") return parse_real(text(tag));
    if (name == "true" || name == "false") {
      if (!tag.empty) {
        skip_between(name);
        if (!closing(name)) throw malformed("<true/> or <false/> holds an element");
      }
      return name == "true";
    }
    if (name == "date") {
      const auto date = parse_xml_date(trim_xml_space(text(tag)));
      if (!date) throw Error(ErrorKind::bad_date, "<date> is not a date");
      return *date;
    }
    if (name == "data") {
      // Without the line ends and indentation around it, the usual short data is one run of
      // base64, which is decoded sixteen characters at a time.
      const std::string_view base64 = trim_xml_space(text(tag));
      budget_.spend(base64.size() / 4 * 3 + 3);
      auto bytes = from_base64(base64, " \t\r\n");
      if (!bytes) throw malformed("<data> is not base64");
      return std::move(*bytes);
    }
    throw malformed("unknown element <" + std::string(name) + ">");
  }

  Value array(const Tag& tag, int depth) {
    if (tag.empty) return Array();
    Array items;
    reserve_counted(items, 1);
    for (;;) {
      skip_between(tag.name);
      if (closing(tag.name)) return items;
      budget_.make_room(items);
      items.emplace_back(InPlace{[&] { return value(start_tag(), depth + 1); }});
    }
  }

  Value dictionary(const Tag& tag, int depth) {
    if (tag.empty) return Dictionary();
    std::vector<Dictionary::Entry> entries;
    reserve_counted(entries, 2);
    for (;;) {
      skip_between(tag.name);
      if (closing(tag.name)) return Dictionary(std::move(entries));
      const Tag key = start_tag();
      if (key.name != "key") throw malformed("<dict> entry without <key>");
      std::string text = string(key);
      skip_between(tag.name);
      if (rest().starts_with("</")) throw malformed("<key> without a value");
      budget_.make_room(entries);
      entries.emplace_back(InPlace{[&] {
        return Dictionary::Entry{std::move(text), value(start_tag(), depth + 1)};
      }});
    }
  }

  // Room for the items that the first pass counted in the container that begins here, one for
  // every `per_item` elements in it, charged before they are read.
  template <class Items>
  void reserve_counted(Items& items, std::uint32_t per_item) {
    if (next_count_ == counts_.size()) return;
    const std::uint64_t count = (std::uint64_t(counts_[next_count_++]) + per_item - 1) / per_item;
    budget_.spend(count, sizeof(typename Items::value_type));
    items.reserve(count);
  }

  std::string string(const Tag& tag) {
    const std::string_view t = text(tag);
    budget_.spend_text(t.size());
    return std::string(t);
  }

  // The text of an element that may hold only text, up to its end tag. Text without references
  // or carriage returns (the usual case) is read where it stands in the list; otherwise its
  // parts (CDATA sections among them) are joined in a buffer that the read reuses and that is
  // wiped afterwards, since the text may be a key's base64.
  std::string_view text(const Tag& tag) {
    if (tag.empty) return {};
    std::string_view run = text_run();
    if (stop_of(run, true) == run.size() && closing(tag.name)) return run;
    joined_.clear();
    append(run, true);
    for (;;) {
      if (closing(tag.name)) return as_text(joined_);
      if (skip("<![CDATA[")) {
        const std::size_t end = text_.find("]]>", at_);
        if (end == std::string_view::npos) throw malformed("a CDATA section has no end");
        append(text_.substr(at_, end - at_), false);
        at_ = end + 3;
      } else if (!skip_comment_or_instruction()) {
        throw malformed("<" + std::string(tag.name) + "> holds an element");
      }
      append(text_run(), true);
    }
  }

  // The characters from `at_` up to the next tag.
  std::string_view text_run() {
    const std::size_t end = text_.find('<', at_);
    if (end == std::string_view::npos) throw malformed("the list ends inside an element");
    const std::string_view run = text_.substr(at_, end - at_);
    at_ = end;
    return run;
  }

  // Where in `part` the first carriage return, or reference when `references`, stands.
  static std::size_t stop_of(std::string_view part, bool references) {
    const std::size_t stop = std::min(part.find('\r'), part.size());
    return references ? std::min(stop, part.substr(0, stop).find('&')) : stop;
  }

  // Appends text to `joined_` with its line ends as XML reads them ("\r\n" and a lone "\r" as
  // "\n") and, outside CDATA sections, its references read. What it appends takes at most as
  // many bytes as `part`.
  void append(std::string_view part, bool references) {
    if (joined_.size() + part.size() > joined_.capacity()) {
      const std::size_t capacity = std::max(joined_.size() + part.size(), 2 * joined_.capacity());
      budget_.spend(capacity);
      joined_.reserve(capacity);
    }
    for (;;) {
      const std::size_t stop = stop_of(part, references);
      joined_.insert(joined_.end(), part.begin(), part.begin() + std::ptrdiff_t(stop));
      if (stop == part.size()) return;
      const char c = part[stop];
      part.remove_prefix(stop + 1);
      if (c == '\r') {
        joined_.push_back('\n');
        if (part.starts_with('\n')) part.remove_prefix(1);
      } else {
        std::string character;  // at most four bytes, inside the string itself
        append_utf8(character, reference(part));
        joined_.insert(joined_.end(), character.begin(), character.end());
      }
    }
  }

  const std::string_view text_;
  std::size_t at_ = 0;
  Budget& budget_;
  std::vector<std::uint32_t> counts_;  // the elements in each container, from the first pass
  std::size_t next_count_ = 0;         // the count of the next container to begin
  Bytes joined_;
};

}  // namespace

Value read_xml_plist(std::span<const std::uint8_t> bytes) {
  const std::string_view text = as_text(bytes);
  // XML is text, and a zero byte is no character of it.
  if (text.find('\0') != std::string_view::npos || !is_valid_utf8(text)) {
    throw Error(ErrorKind::bad_text, "property list is not UTF-8 text");
  }
  Budget budget(bytes.size());
  return XmlReader(text, budget).document();
}

Value read_plist(std::span<const std::uint8_t> bytes) {
  static constexpr char kBinaryMagic[] = "bplist00";
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kBinaryMagic, 8) == 0) {
    return read_binary_plist(bytes);
  }
  return read_xml_plist(bytes);
}

}  // namespace pralix::plist
