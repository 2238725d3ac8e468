#pragma once

// Whether this machine can draw the web view with a graphics processor. On a display without one
// (a virtual framebuffer, a remote session) the web view's GL path falls back to a software
// renderer that keeps several processors busy while the page idles, so the shell then draws the
// page without it.

#include <string_view>

namespace pralix {

// True when the space-separated list (of EGL extensions) holds `word` as one of its words.
bool has_word(std::string_view list, std::string_view word);

// The extensions of one EGL device name a real graphics device (a DRM node, not Mesa's software
// device).
bool is_hardware_egl_device(std::string_view device_extensions);

// A GL renderer string names a software rasteriser (llvmpipe, softpipe, swrast and the like).
bool is_software_gl_renderer(std::string_view renderer);

// True when some EGL device renders GL in hardware; false when there is no device node, no EGL
// device, or every device's renderer is a software one. Cheap when the machine has no device
// node at all.
bool hardware_gl_available();

}  // namespace pralix
