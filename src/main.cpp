#include "lib/run_app.h"

int main() {
  pralix::prepare_process();
  return pralix::run_app({pralix::build_app_context, pralix::run_shell});
}
