/*
 * Decides whether the web view may use accelerated drawing, by asking EGL what stands behind each
 * graphics device. The checks run from cheap to costly: device files, then EGL's client
 * extensions, then the device list, and a GL context is made only for a device whose extension
 * string already passes as hardware. The first device that passes both the extension and the
 * renderer test settles the answer. set_acceleration_policy changes the settings only when no
 * device does.
 */
#include "shell/shell_gl_linux.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/hardware_gl.h"

namespace pralix {
namespace {

// A graphics processor shows itself as a DRM node or as the proprietary NVIDIA control device;
// without either, EGL can only offer its software renderer.
bool any_device_node() {
  // With the error code, a missing or unreadable /dev/dri gives an empty loop instead of an
  // exception, and the NVIDIA check below still runs.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", error);
}

// F must match the function's real signature, since the cast checks nothing. A non-null pointer
// does not prove that an extension is supported, so extension strings are looked at as well.
template <class F>
F egl_function(const char* name) {
  return reinterpret_cast<F>(eglGetProcAddress(name));
}

// The GL renderer string of one device, from a context made current without a surface; empty
// when no context could be made.
std::string device_renderer(EGLDeviceEXT device) {
  const auto platform_display =
      egl_function<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
  const auto get_string = egl_function<const GLubyte* (*)(GLenum)>("glGetString");
  if (!platform_display || !get_string) return {};
  EGLDisplay display = platform_display(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return {};
  std::string renderer;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  EGLConfig config = nullptr;
  EGLint configs = 0;
  const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                           EGL_PBUFFER_BIT, EGL_NONE};
  const bool configless = extensions && has_word(extensions, "EGL_KHR_no_config_context");
  // A context can be made current without a surface only where the display offers that extension.
  // A config is chosen only when contexts without one are not supported, and the count is compared
  // with 1 because eglChooseConfig also succeeds when nothing matches.
  if (extensions && has_word(extensions, "EGL_KHR_surfaceless_context") &&
      eglBindAPI(EGL_OPENGL_ES_API) &&
      (configless || (eglChooseConfig(display, wanted, &config, 1, &configs) && configs == 1))) {
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, configless ? EGL_NO_CONFIG_KHR : config,
                                          EGL_NO_CONTEXT, attributes);
    if (context != EGL_NO_CONTEXT) {
      if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        if (const GLubyte* text = get_string(GL_RENDERER)) {
          renderer = reinterpret_cast<const char*>(text);
        }
        // The context is released first, because EGL puts off destroying one that is still
        // current. The renderer text has been copied by then.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
      eglDestroyContext(display, context);
    }
  }
  eglTerminate(display);
  return renderer;
}

}  // namespace

bool hardware_gl_available() {
  if (!any_device_node()) return false;
  // Without a display, EGL lists its client extensions. Null means that it cannot do so, which
  // counts as no hardware.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!client || !has_word(client, "EGL_EXT_device_enumeration") ||
      !has_word(client, "EGL_EXT_platform_device")) {
    return false;
  }
  const auto query_devices = egl_function<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
  const auto device_string =
      egl_function<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
  EGLint count = 0;
  // With no array to fill, this call only counts the devices, so that the vector can be sized for
  // the second call.
  if (!query_devices || !device_string || !query_devices(0, nullptr, &count) || count <= 0) {
    return false;
  }
  std::vector<EGLDeviceEXT> devices(count);
  if (!query_devices(count, devices.data(), &count)) return false;
  // The second call reports how many entries it filled, so a device that vanished in between
  // leaves no empty handle to be tested.
  devices.resize(count);
  for (EGLDeviceEXT device : devices) {
    const char* extensions = device_string(device, EGL_EXTENSIONS);
    if (extensions && is_hardware_egl_device(extensions) &&
        !is_software_gl_renderer(device_renderer(device))) {
      return true;
    }
  }
  return false;
}

void set_acceleration_policy(WebKitSettings* settings) {
  if (!hardware_gl_available()) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
}

}  // namespace pralix
