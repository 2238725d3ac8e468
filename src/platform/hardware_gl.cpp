/*
 * Tells hardware from software rendering by strings alone: extension lists are matched by whole
 * words, renderer names by lower-case substrings.
 */
#include "platform/hardware_gl.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pralix {

bool has_word(std::string_view list, std::string_view word) {
  for (size_t at = list.find(word); at != std::string_view::npos; at = list.find(word, at + 1)) {
    const size_t end = at + word.size();
    // Both ends must meet a blank or the list's edge, so "EGL_EXT_device_drm" is not found inside
    // "EGL_EXT_device_drm_render_node".
    if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' ')) return true;
  }
  return false;
}

bool is_hardware_egl_device(std::string_view device_extensions) {
  // The software mark outweighs a DRM extension listed beside it.
  if (has_word(device_extensions, "EGL_MESA_device_software")) return false;
  return has_word(device_extensions, "EGL_EXT_device_drm") ||
         has_word(device_extensions, "EGL_EXT_device_drm_render_node") ||
         has_word(device_extensions, "EGL_NV_device_cuda");
}

bool is_software_gl_renderer(std::string_view renderer) {
  std::string lower(renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view name :
       {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"}) {
    if (lower.find(name) != std::string::npos) return true;
  }
  // A renderer that gives no name counts as software.
  return lower.empty();
}

}  // namespace pralix
