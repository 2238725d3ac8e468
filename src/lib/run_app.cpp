/*
 * Brings the process into a fit state and then takes the application from nothing to a running
 * shell. The bridge key comes first, because the bridge script is made with it. Then the setup is
 * filled, the context is built on a helper thread that is joined before anything else happens, and
 * both are moved into the shell. A failed step in run_app prints one line on stderr and ends with
 * the same exit code.
 */
#include "lib/run_app.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "lib/bridge_key.h"
#include "lib/bridge_script.h"
#include "platform/file_limit.h"
#include "platform/main_thread.h"

namespace pralix {
namespace {

constexpr size_t kContextStackBytes = 8 * 1024 * 1024;

void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
}

struct ContextBuild {
  const std::function<AppContext()>* build;
  std::optional<AppContext> context;
  std::string error;
};

// An exception that leaves a thread's start routine ends the process, so what the builder throws
// is kept as text in the job. The creator looks at the job only after the join, so the fields need
// no lock.
void* build_context_thread(void* arg) {
  auto* job = static_cast<ContextBuild*>(arg);
  pthread_setname_np(pthread_self(), "app-context");
  try {
    job->context = (*job->build)();
  } catch (const std::exception& e) {
    job->error = e.what();
  } catch (...) {
    job->error = "unknown error";
  }
  return nullptr;
}

}  // namespace

void prepare_process() {
  for (int fd = 0; fd <= 2; ++fd) {
    // Only EBADF means that the descriptor is closed; any other outcome leaves it alone.
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, since the ones below it are open by now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened != fd) std::abort();
  }
  std::signal(SIGPIPE, SIG_IGN);
  // The process sampler keeps a file open for each process it can.
  platform::raise_file_limit();
  platform::name_main_thread();
}

int run_app(const AppParts& parts) {
  const std::optional<std::string> key = bridge_key();
  if (!key) {
    fail(std::string("failed to make the bridge key: the system's random source failed: ") +
         std::strerror(errno));
    return kStartFailedExitCode;
  }

  ShellSetup setup;
  setup.bridge_key = *key;
  setup.page_scripts.push_back(bridge_script(*key, BridgeTransport::MessageHandler));
  setup.page_scripts.push_back(opener_script());
  setup.state = std::make_shared<AppState>();
  setup.commands = std::make_unique<CommandTable>(build_command_table(setup.state));

  // The job lives in this stack frame and the thread works through a pointer to it, so the
  // function must not return between a successful create and the join.
  ContextBuild job{&parts.build_context, std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  const int created = pthread_create(&thread, &attr, build_context_thread, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) {
    // The pthread calls return their error number and do not promise to set errno, hence
    // strerror(created) here and strerror(joined) below.
    fail(std::string("failed to create a thread with an 8 MiB stack: ") + std::strerror(created));
    return kStartFailedExitCode;
  }
  if (const int joined = pthread_join(thread, nullptr); joined != 0) {
    fail(std::string("failed to join the application context thread: ") + std::strerror(joined));
    return kStartFailedExitCode;
  }
  if (!job.context) {
    fail("the generated application context failed during its creation: " + job.error);
    return kStartFailedExitCode;
  }

  const ShellResult result = parts.run_shell(std::move(setup), std::move(*job.context));
  if (!result) {
    fail("error while running the Pralix application: " + result.error().text);
    return kStartFailedExitCode;
  }
  return *result;
}

}  // namespace pralix
