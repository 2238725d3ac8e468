#include <string>

#include "devicelink/pem.h"
#include "devicelink/sni/host_key.h"
#include "util/base64.h"

using namespace pralix;
using namespace pralix::devicelink;

// The first section of a text, written out again as a section of its own (64 characters a line),
// reads back with the same label and content; and the host key's reader takes the text whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)read_host_key(text);
  const auto section = first_pem_section(text, [](std::string_view) { return true; });
  if (!section) return 0;
  const std::string body = to_base64(section->content);
  std::string again = "-----BEGIN " + section->label + "-----\n";
  for (std::size_t at = 0; at < body.size(); at += 64) again += body.substr(at, 64) + "\n";
  again += "-----END " + section->label + "-----\n";
  const auto back = first_pem_section(again, [](std::string_view) { return true; });
  if (!back || back->label != section->label || back->content != section->content) std::abort();
  return 0;
}
