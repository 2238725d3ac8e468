#pragma once

// The web context's cache model, shared by the window and by the minimal program it is measured
// against, so that both keep the same caches.

#include <webkit2/webkit2.h>

namespace pralix {

// The page is the program's own, served from its executable, and is never left and come back
// to: the document viewer's model keeps no back/forward cache and lets go of resources no page
// uses any more, which the browser's model (WebKit's default) holds on to.
void set_cache_model(WebKitWebContext* context);

}  // namespace pralix
