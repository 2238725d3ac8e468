#pragma once

// The web view's drawing policy, shared by the window and by the minimal program it is measured
// against, so that both draw the same way.

#include <webkit2/webkit2.h>

namespace pralix {

// Without a graphics processor the web view's GL path runs on a software renderer that keeps
// processors busy even while the page idles; plain drawing costs next to nothing there. So the
// policy is "never" where hardware_gl_available() finds none, and WebKit's own choice otherwise.
void set_acceleration_policy(WebKitSettings* settings);

}  // namespace pralix
