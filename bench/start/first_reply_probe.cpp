// Preloaded into a web view program by scripts/bench-start: writes the monotonic time of the
// first bridge answer (the first script-message reply) to $PRALIX_BENCH_OUT and ends the process
// at once.

#include <dlfcn.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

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
