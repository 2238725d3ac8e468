#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

#include "plist/budget.h"
#include "plist/codec.h"
#include "plist/xml_dates.h"
#include "util/base64.h"
#include "util/utf8.h"

namespace pralix::plist {
namespace {

// What the XML parser holds for each node and each attribute of the document.
constexpr std::uint64_t kNodeCost = 64, kAttributeCost = 40;

bool is_xml_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_blank(std::string_view text) {
  for (char c : text) {
    if (!is_xml_space(c)) return false;
  }
  return true;
}

std::string_view trim_xml_space(std::string_view text) {
  while (!text.empty() && is_xml_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_xml_space(text.back())) text.remove_suffix(1);
  return text;
}

bool is_text(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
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

// Appends text as XML gives it, its references read as the characters they name.
void append_unescaped(std::string_view text, Bytes& out) {
  for (std::size_t amp; (amp = text.find('&')) != std::string_view::npos;) {
    out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(amp));
    text.remove_prefix(amp + 1);
    std::string character;  // at most four bytes, inside the string itself
    append_utf8(character, reference(text));
    out.insert(out.end(), character.begin(), character.end());
  }
  out.insert(out.end(), text.begin(), text.end());
}

// The number of element children of a container; text between them must be white space.
std::size_t element_count(pugi::xml_node element) {
  std::size_t count = 0;
  for (pugi::xml_node child : element.children()) {
    if (child.type() == pugi::node_element) {
      ++count;
    } else if (is_text(child) && !is_blank(child.value())) {
      throw malformed(std::string("text inside <") + element.name() + ">");
    }
  }
  return count;
}

// The XML parser's nodes and attributes, counted without recursion (a hostile document may
// nest far deeper than the values are ever read).
void charge_tree(const pugi::xml_document& document, Budget& budget) {
  std::uint64_t nodes = 0, attributes = 0;
  for (pugi::xml_node node = document.first_child(); node;) {
    ++nodes;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
      ++attributes;
    }
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  budget.spend(nodes, kNodeCost);
  budget.spend(attributes, kAttributeCost);
}

// The one element of the document. Around it only white space, comments, processing
// instructions, the XML declaration and a DOCTYPE that declares no entities may stand (the
// daemon and devices end their lists with a line end after `</plist>`).
pugi::xml_node root_element(const pugi::xml_document& document) {
  pugi::xml_node root;
  for (pugi::xml_node child : document.children()) {
    if (child.type() == pugi::node_element) {
      if (root) throw malformed("a second element after the root");
      root = child;
    } else if (is_text(child) && !is_blank(child.value())) {
      throw malformed("text outside the root element");
    } else if (child.type() == pugi::node_doctype &&
               std::strstr(child.value(), "<!ENTITY") != nullptr) {
      throw malformed("the DOCTYPE declares entities");
    }
  }
  if (!root) throw malformed("no root element");
  return root;
}

class XmlReader {
 public:
  explicit XmlReader(Budget& budget) : budget_(budget) {}

  Value value(pugi::xml_node element, int depth) {
    if (depth > kMaxNesting) throw Error(ErrorKind::too_deep, "property list nested too deeply");
    const std::string_view name = element.name();
    if (name == "dict") return dictionary(element, depth);
    if (name == "array") {
      const std::size_t count = element_count(element);
      budget_.spend_values(count);
      Array array;
      array.reserve(count);
      for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element) array.push_back(value(child, depth + 1));
      }
      return array;
    }
    if (name == "true" || name == "false") {
      if (element_count(element) != 0) throw malformed("<true/> or <false/> holds an element");
      return name == "true";
    }
    if (name == "string") return string(element);
    if (name == "integer") return with_text(element, parse_integer);
    if (name == "real") return with_text(element, parse_real);
    if (name == "date") {
      return with_text(element, [](std::string_view text) {
        const auto date = parse_xml_date(trim_xml_space(text));
        if (!date) throw Error(ErrorKind::bad_date, "<date> is not a date");
        return *date;
      });
    }
    if (name == "data") {
      return with_text(element, [&](std::string_view text) {
        budget_.spend(text.size() / 4 * 3 + 3);
        auto bytes = from_base64(text, " \t\r\n");
        if (!bytes) throw malformed("<data> is not base64");
        return std::move(*bytes);
      });
    }
    throw malformed("unknown element <" + std::string(name) + ">");
  }

 private:
  Value dictionary(pugi::xml_node element, int depth) {
    const std::size_t count = element_count(element);
    if (count % 2 != 0) throw malformed("<key> without a value");
    budget_.spend_entries(count / 2);
    Dictionary dictionary;
    dictionary.reserve(count / 2);
    pugi::xml_node key;
    for (pugi::xml_node child : element.children()) {
      if (child.type() != pugi::node_element) continue;
      if (key) {
        dictionary.insert(string(key), value(child, depth + 1));
        key = pugi::xml_node();
      } else if (std::string_view(child.name()) == "key") {
        key = child;
      } else {
        throw malformed("<dict> entry without <key>");
      }
    }
    return dictionary;
  }

  std::string string(pugi::xml_node element) {
    return with_text(element, [&](std::string_view text) {
      budget_.spend_text(text.size());
      return std::string(text);
    });
  }

  // `read` of the text of an element that may hold only text. One text node without references
  // (the usual case) is read where it stands in the parse buffer; otherwise the parts (a string
  // split by CDATA sections, references read) are joined in a buffer that is wiped afterwards,
  // since the text may be a key's base64.
  template <class Read>
  auto with_text(pugi::xml_node element, Read read) -> decltype(read(std::string_view())) {
    for (pugi::xml_node child : element.children()) {
      if (!is_text(child))
        throw malformed(std::string("<") + element.name() + "> holds an element");
    }
    const pugi::xml_node first = element.first_child();
    if (!first) return read(std::string_view());
    if (!first.next_sibling() &&
        (first.type() == pugi::node_cdata || !std::strchr(first.value(), '&'))) {
      return read(std::string_view(first.value()));
    }
    // A reference takes at least as many bytes as the character it names.
    std::size_t size = 0;
    for (pugi::xml_node child : element.children()) size += std::strlen(child.value());
    budget_.spend(size);
    Bytes joined;
    joined.reserve(size);
    for (pugi::xml_node child : element.children()) {
      const std::string_view part = child.value();
      if (child.type() == pugi::node_cdata) {
        joined.insert(joined.end(), part.begin(), part.end());
      } else {
        append_unescaped(part, joined);
      }
    }
    return read(as_text(joined));
  }

  Budget& budget_;
};

}  // namespace

Value read_xml_plist(std::span<const std::uint8_t> bytes) {
  const std::string_view text = as_text(bytes);
  // A zero byte would end the parser's reading early, and XML is text.
  if (text.find('\0') != std::string_view::npos || !is_valid_utf8(text)) {
    throw Error(ErrorKind::bad_text, "property list is not UTF-8 text");
  }
  Budget budget(bytes.size());
  // Parsed in place in a copy that is wiped afterwards: the text may carry keys. The zero after
  // it ends the last text, which the parser would otherwise cut short by one character.
  budget.spend(bytes.size() + 1);
  Bytes buffer;
  buffer.reserve(bytes.size() + 1);
  buffer.assign(bytes.begin(), bytes.end());
  buffer.push_back(0);
  pugi::xml_document document;
  // As a fragment, so text around the root is kept and can be refused.
  const pugi::xml_parse_result parsed = document.load_buffer_inplace(
      buffer.data(), buffer.size(),
      // References are read here, to refuse those that name no character.
      (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata | pugi::parse_fragment |
          pugi::parse_doctype,
      pugi::encoding_utf8);
  if (!parsed) throw malformed(std::string("not XML: ") + parsed.description());
  charge_tree(document, budget);
  const pugi::xml_node root = root_element(document);
  XmlReader reader(budget);
  budget.spend_values(1);
  if (std::string_view(root.name()) != "plist") return reader.value(root, 0);
  if (element_count(root) != 1) throw malformed("<plist> must hold exactly one value");
  pugi::xml_node only = root.first_child();
  while (only.type() != pugi::node_element) only = only.next_sibling();
  return reader.value(only, 0);
}

Value read_plist(std::span<const std::uint8_t> bytes) {
  static constexpr char kBinaryMagic[] = "bplist00";
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kBinaryMagic, 8) == 0) {
    return read_binary_plist(bytes);
  }
  return read_xml_plist(bytes);
}

}  // namespace pralix::plist
