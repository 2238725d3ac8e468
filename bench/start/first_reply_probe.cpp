// Preloaded into a web view program by scripts/bench-start: writes the monotonic time of the
// first bridge answer (the first script-message reply) to $PRALIX_BENCH_OUT and ends the process
// at once. Until the page makes a call of its own at start, a script added beside the program's
// own makes one on load through the same bridge object.

#include <dlfcn.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Runs before the program's own scripts: notes whether the page calls by itself, and calls
// once on load if it did not.
constexpr const char* kFallbackCall = R"js((() => {
  const handler = window.webkit?.messageHandlers?.pralix;
  if (!handler) return;
  let called = false;
  const post = handler.postMessage.bind(handler);
  handler.postMessage = (message) => { called = true; return post(message); };
  window.addEventListener('load', () => setTimeout(() => {
    if (!called && window.__PRALIX__) window.__PRALIX__.invoke('plugin:app|version', {});
  }, 0));
})();)js";

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void webkit_script_message_reply_return_value(WebKitScriptMessageReply* reply,
                                                         JSCValue* value) {
  next<void (*)(WebKitScriptMessageReply*, JSCValue*)>("webkit_script_message_reply_return_value")(
      reply, value);
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* out = std::getenv("PRALIX_BENCH_OUT")) {
    if (FILE* f = std::fopen(out, "w")) {
      std::fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
      std::fclose(f);
    }
  }
  _exit(0);
}

extern "C" void webkit_user_content_manager_add_script(WebKitUserContentManager* manager,
                                                       WebKitUserScript* script) {
  static auto real = next<void (*)(WebKitUserContentManager*, WebKitUserScript*)>(
      "webkit_user_content_manager_add_script");
  static bool added = false;
  if (!added) {
    added = true;
    WebKitUserScript* fallback =
        webkit_user_script_new(kFallbackCall, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    real(manager, fallback);
    webkit_user_script_unref(fallback);
  }
  real(manager, script);
}
