#pragma once

namespace pralix::plist {

// The characters that XML counts as white space.
inline bool is_xml_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace pralix::plist
