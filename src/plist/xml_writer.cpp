#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <pugixml.hpp>

#include "plist/codec.h"
#include "plist/xml_dates.h"
#include "util/base64.h"

namespace pralix::plist {
namespace {

constexpr const char* kDoctype =
    "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

// The document is saved raw and every line break and indentation is a text node of its own, so
// the layout is exactly ours: empty containers as `<dict/>`, no line end after `</plist>`.
void layout(pugi::xml_node parent, int indent) {
  parent.append_child(pugi::node_pcdata).set_value(("\n" + std::string(indent, '\t')).c_str());
}

void text_element(pugi::xml_node parent, const char* name, const std::string& text) {
  // An empty text node makes `<string></string>` rather than `<string/>`.
  parent.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
}

// Refuses what XML 1.0 cannot carry: the controls below U+0020 other than tab, line feed and
// carriage return (the zero byte among them, which would also end the text early), U+FFFE and
// U+FFFF.
void check_text(std::string_view text, const char* what) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    const bool non_character =
        c == 0xEF && (text.substr(i + 1, 2) == "\xBF\xBE" || text.substr(i + 1, 2) == "\xBF\xBF");
    if (control || non_character) {
      throw Error(ErrorKind::bad_text, std::string(what) + " holds a character XML cannot carry");
    }
  }
}

std::string real_text(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "+infinity" : "-infinity";
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

void append_value(pugi::xml_node parent, const Value& value, int depth);

template <class Items, class Write>
void append_container(pugi::xml_node parent, const char* name, const Items& items, int depth,
                      Write write_item) {
  pugi::xml_node element = parent.append_child(name);
  if (items.empty()) return;
  for (const auto& item : items) write_item(element, item);
  layout(element, depth);
}

void append_value(pugi::xml_node parent, const Value& value, int depth) {
  if (depth > kMaxNesting) {
    throw Error(ErrorKind::too_deep, "property list nested too deeply to write");
  }
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          parent.append_child(v ? "true" : "false");
        } else if constexpr (std::is_same_v<T, Integer>) {
          text_element(parent, "integer", v.text());
        } else if constexpr (std::is_same_v<T, double>) {
          // "nan" reads back as the quiet NaN alone: no sign, no payload.
          if (std::isnan(v) &&
              std::bit_cast<std::uint64_t>(v) !=
                  std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN())) {
            throw Error(ErrorKind::bad_number, "a NaN with a sign or payload XML cannot show");
          }
          text_element(parent, "real", real_text(v));
        } else if constexpr (std::is_same_v<T, std::string>) {
          check_text(v, "a string");
          text_element(parent, "string", v);
        } else if constexpr (std::is_same_v<T, Bytes>) {
          text_element(parent, "data", to_base64(v));
        } else if constexpr (std::is_same_v<T, Date>) {
          const auto text = xml_date_text(v);
          if (!text) throw Error(ErrorKind::bad_date, "a date outside the years 0000 to 9999");
          text_element(parent, "date", *text);
        } else if constexpr (std::is_same_v<T, Array>) {
          append_container(parent, "array", v, depth, [&](pugi::xml_node element, const Value& x) {
            layout(element, depth + 1);
            append_value(element, x, depth + 1);
          });
        } else {
          append_container(parent, "dict", v.entries(), depth,
                           [&](pugi::xml_node element, const Dictionary::Entry& entry) {
                             check_text(entry.key, "a key");
                             layout(element, depth + 1);
                             text_element(element, "key", entry.key);
                             layout(element, depth + 1);
                             append_value(element, entry.value, depth + 1);
                           });
        }
      },
      value.storage());
}

// Collects the saved document. The XML library writes a carriage return in text as it stands,
// which a reader turns into a line feed: a character reference keeps it. Each one comes from a
// text, since the layout has none.
struct TextWriter : pugi::xml_writer {
  void write(const void* data, std::size_t size) override {
    std::string_view part(static_cast<const char*>(data), size);
    for (auto at = part.find('\r'); at != std::string_view::npos; at = part.find('\r')) {
      text.append(part.substr(0, at)).append("&#13;");
      part.remove_prefix(at + 1);
    }
    text.append(part);
  }
  std::string text;
};

}  // namespace

std::string write_xml_plist(const Value& value) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  layout(document, 0);
  document.append_child(pugi::node_doctype).set_value(kDoctype);
  layout(document, 0);
  pugi::xml_node root = document.append_child("plist");
  root.append_attribute("version") = "1.0";
  layout(root, 0);
  append_value(root, value, 0);
  layout(root, 0);

  TextWriter out;
  document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return std::move(out.text);
}

}  // namespace pralix::plist
