// Defaults of the address sanitizer for the test binary (ignored in builds without it).
//
// The updater's tests load GIO's TLS module at run time. The leak checker of Debian 12's
// compiler crashes at exit while scanning the thread-local blocks of such modules, so it is told
// not to track them; the blocks of the program's own code are scanned as before.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
