/*
 * Checks the two string tests that tell hardware drawing from software drawing, one on an EGL
 * device's extension list and one on a GL renderer's name. Both work on plain text, so no display
 * or graphics device is needed.
 */
#include "platform/hardware_gl.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

// Extensions are matched as whole words, and a render node next to Mesa's software marker does not
// make a device hardware.
TEST(HardwareGl, DeviceExtensionsTellAGraphicsDeviceFromMesasSoftwareOne) {
  struct Case {
    const char* extensions;
    bool hardware;
  };
  const Case cases[] = {
      // Mesa's software device also claims a render node extension.
      {"EGL_MESA_device_software EGL_EXT_device_drm_render_node", false},
      {"EGL_EXT_device_drm EGL_EXT_device_drm_render_node", true},
      {"EGL_NV_device_cuda EGL_EXT_device_drm", true},
      {"EGL_EXT_device_drm_render_nodeX", false},  // a longer name is another extension
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_hardware_egl_device(c.extensions), c.hardware) << c.extensions;
  }
}

TEST(HardwareGl, SoftwareRenderersAreKnownByName) {
  EXPECT_TRUE(is_software_gl_renderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(is_software_gl_renderer("Mesa Software Rasterizer"));
  EXPECT_TRUE(is_software_gl_renderer("softpipe"));
  EXPECT_TRUE(is_software_gl_renderer("Google SwiftShader"));
  EXPECT_TRUE(is_software_gl_renderer(""));  // no context could be made
  // This name contains LLVM and the next one Mesa, so neither word alone may mark a renderer as
  // software.
  EXPECT_FALSE(is_software_gl_renderer("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
  EXPECT_FALSE(is_software_gl_renderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  EXPECT_FALSE(is_software_gl_renderer("NVIDIA GeForce RTX 3060/PCIe/SSE2"));
}

}  // namespace
}  // namespace pralix
