#include <charconv>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

#include "plist/codec.h"
#include "plist/xml_dates.h"
#include "util/base64.h"

namespace pralix::plist {
namespace {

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

// The text of an element that may hold only text (a string may be split by CDATA sections).
std::string element_text(pugi::xml_node element) {
  std::string text;
  for (pugi::xml_node child : element.children()) {
    if (!is_text(child)) {
      throw Error(std::string("<") + element.name() + "> holds an element");
    }
    text += child.value();
  }
  return text;
}

// The element children of a container; text between them must be white space.
std::vector<pugi::xml_node> element_children(pugi::xml_node element) {
  std::vector<pugi::xml_node> children;
  for (pugi::xml_node child : element.children()) {
    if (child.type() == pugi::node_element) {
      children.push_back(child);
    } else if (is_text(child) && !is_blank(child.value())) {
      throw Error(std::string("text inside <") + element.name() + ">");
    }
  }
  return children;
}

Integer parse_integer(std::string_view text) {
  text = trim_xml_space(text);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw Error("<integer> is not a 64-bit integer");
  }
  if (!negative) return Integer(magnitude);
  const std::uint64_t lowest = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1;
  if (magnitude > lowest) throw Error("<integer> is below the 64-bit range");
  return Integer(magnitude == lowest ? std::numeric_limits<std::int64_t>::min()
                                     : -static_cast<std::int64_t>(magnitude));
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
    throw Error("<real> is not a number");
  }
  return v;
}

Value read_value(pugi::xml_node element, int depth) {
  if (depth > kMaxNesting) throw Error("property list nested too deeply");
  const std::string_view name = element.name();
  if (name == "dict") {
    Dictionary dictionary;
    const auto children = element_children(element);
    for (std::size_t i = 0; i < children.size(); i += 2) {
      if (std::string_view(children[i].name()) != "key") throw Error("<dict> entry without <key>");
      if (i + 1 == children.size()) throw Error("<key> without a value");
      dictionary.insert(element_text(children[i]), read_value(children[i + 1], depth + 1));
    }
    return dictionary;
  }
  if (name == "array") {
    Array array;
    for (pugi::xml_node child : element_children(element)) {
      array.push_back(read_value(child, depth + 1));
    }
    return array;
  }
  if (name == "true" || name == "false") {
    if (!element_children(element).empty()) throw Error("<true/> or <false/> holds an element");
    return name == "true";
  }
  const std::string text = element_text(element);
  if (name == "string") return text;
  if (name == "integer") return parse_integer(text);
  if (name == "real") return parse_real(text);
  if (name == "date") {
    const auto date = parse_xml_date(trim_xml_space(text));
    if (!date) throw Error("<date> is not a date");
    return *date;
  }
  if (name == "data") {
    auto bytes = from_base64(text, " \t\r\n");
    if (!bytes) throw Error("<data> is not base64");
    return std::move(*bytes);
  }
  throw Error("unknown element <" + std::string(name) + ">");
}

}  // namespace

Value read_xml_plist(std::span<const std::uint8_t> bytes) {
  // Parsed in place in a copy that is wiped afterwards: the text may carry keys.
  Bytes buffer(bytes.begin(), bytes.end());
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer_inplace(
      buffer.data(), buffer.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  if (!parsed) throw Error(std::string("not XML: ") + parsed.description());
  pugi::xml_node root = document.document_element();
  if (!root) throw Error("no root element");
  for (pugi::xml_node child : document.children()) {
    if (is_text(child) && !is_blank(child.value())) throw Error("text outside the root element");
  }
  if (std::string_view(root.name()) != "plist") return read_value(root, 0);
  const auto values = element_children(root);
  if (values.size() != 1) throw Error("<plist> must hold exactly one value");
  return read_value(values.front(), 0);
}

Value read_plist(std::span<const std::uint8_t> bytes) {
  static constexpr char kBinaryMagic[] = "bplist00";
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kBinaryMagic, 8) == 0) {
    return read_binary_plist(bytes);
  }
  return read_xml_plist(bytes);
}

}  // namespace pralix::plist
