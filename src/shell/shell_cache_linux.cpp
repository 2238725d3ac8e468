/*
 * Gives the web context the one cache model the program uses.
 */
#include "shell/shell_cache_linux.h"

namespace pralix {

void set_cache_model(WebKitWebContext* context) {
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

}  // namespace pralix
