#include <charconv>
#include <chrono>
#include <cmath>
#include <pugixml.hpp>
#include <sstream>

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
  if (depth > kMaxNesting) throw Error("property list nested too deeply to write");
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          parent.append_child(v ? "true" : "false");
        } else if constexpr (std::is_same_v<T, Integer>) {
          text_element(parent, "integer", v.text());
        } else if constexpr (std::is_same_v<T, double>) {
          text_element(parent, "real", real_text(v));
        } else if constexpr (std::is_same_v<T, std::string>) {
          // A zero byte would end the text node early; XML has no way to carry it.
          if (v.find('\0') != std::string::npos) throw Error("a string holds a zero byte");
          text_element(parent, "string", v);
        } else if constexpr (std::is_same_v<T, Bytes>) {
          text_element(parent, "data", to_base64(v));
        } else if constexpr (std::is_same_v<T, Date>) {
          text_element(parent, "date", xml_date_text(v));
        } else if constexpr (std::is_same_v<T, Array>) {
          append_container(parent, "array", v, depth, [&](pugi::xml_node element, const Value& x) {
            layout(element, depth + 1);
            append_value(element, x, depth + 1);
          });
        } else {
          append_container(parent, "dict", v.entries(), depth,
                           [&](pugi::xml_node element, const Dictionary::Entry& entry) {
                             if (entry.key.find('\0') != std::string::npos) {
                               throw Error("a key holds a zero byte");
                             }
                             layout(element, depth + 1);
                             text_element(element, "key", entry.key);
                             layout(element, depth + 1);
                             append_value(element, entry.value, depth + 1);
                           });
        }
      },
      value.storage());
}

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

  std::ostringstream out;
  document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return std::move(out).str();
}

}  // namespace pralix::plist
