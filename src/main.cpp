/*
 * Sets the script engine's options, prepares the process and only then runs the application, whose
 * result becomes the exit code.
 */
#include "lib/run_app.h"
#include "shell/shell_engine_linux.h"

int main() {
  pralix::set_script_engine_options();
  pralix::prepare_process();
  return pralix::run_app({pralix::build_app_context, pralix::run_shell});
}
