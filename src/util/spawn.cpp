#include "util/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

#include "util/unique_fd.h"

extern char** environ;

namespace pralix {
namespace {

using Clock = std::chrono::steady_clock;
// How often a child's end is looked for when the system cannot signal it.
constexpr auto kPollInterval = std::chrono::milliseconds(150);
// What one turn of the reading takes from a pipe before the deadlines are looked at again.
constexpr int kReadsPerTurn = 16;

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

bool open_pipe(Pipe& p) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  p.read.reset(fds[0]);
  p.write.reset(fds[1]);
  return true;
}

// The variables of this process's environment that its children do not get.
std::mutex left_out_mutex;
std::vector<std::string> left_out;

std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> env;
  std::lock_guard lock(left_out_mutex);
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const auto eq = entry.find('=');
    const std::string_view name = entry.substr(0, eq);
    bool dropped = std::ranges::find(left_out, name) != left_out.end();
    for (const auto& [n, v] : extra) dropped = dropped || n == name;
    if (!dropped) env.emplace_back(entry);
  }
  for (const auto& [n, v] : extra) env.push_back(n + "=" + v);
  return env;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> ptrs;
  for (auto& t : texts) ptrs.push_back(t.data());
  ptrs.push_back(nullptr);
  return ptrs;
}

std::string search_path_for(const SpawnRequest& request) {
  for (const auto& [name, value] : request.extra_env) {
    if (name == "PATH") return value;
  }
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "/bin:/usr/bin";
}

void kill_group(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);  // in case the group could not be made
}

// The process groups of the children still running. Never destroyed: bodies still running when
// the program ends may start or reap a child.
class RunningChildren {
 public:
  static RunningChildren& instance() {
    static auto* children = new RunningChildren();
    return *children;
  }
  void add(pid_t group) {
    std::lock_guard lock(mutex_);
    groups_.insert(group);
    if (ending_) kill_group(group);
  }
  void remove(pid_t group) {
    std::lock_guard lock(mutex_);
    groups_.erase(group);
  }
  void end_all() {
    std::lock_guard lock(mutex_);
    ending_ = true;
    for (const pid_t group : groups_) kill_group(group);
  }

 private:
  std::mutex mutex_;
  std::set<pid_t> groups_;
  bool ending_ = false;
};

// A started child, leader of its own process group. It is reaped only at the end, so that its
// id, which names the group, cannot pass to another process while the group may still be killed.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) { RunningChildren::instance().add(pid_); }
  ~Child() {
    if (!reaped_) {
      kill_group(pid_);
      reap();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Whether the child has ended (it stays to be reaped); `failed` when that cannot be asked.
  bool has_ended(bool& failed) const {
    siginfo_t info{};
    for (;;) {
      if (waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
        return info.si_pid == pid_;
      }
      if (errno != EINTR) {
        failed = true;
        return false;
      }
    }
  }
  // Waits for the child's end and answers its wait status.
  int reap() {
    RunningChildren::instance().remove(pid_);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
  }

 private:
  const pid_t pid_;
  bool reaped_ = false;
};

// One captured stream of the child, read without blocking as it fills. Standard output is kept
// up to kOutputLimitBytes; standard error is only drained.
struct CapturedStream {
  UniqueFd fd;
  bool keep = false;
  bool cut = false;
  std::string bytes;

  // Reads what the pipe holds now; closes it at its end or on a read error (what was read
  // stands as the whole output).
  void read_ready() {
    char chunk[65536];
    for (int turn = 0; fd && turn < kReadsPerTurn; ++turn) {
      const ssize_t n = read(fd.get(), chunk, sizeof chunk);
      if (n > 0) {
        take(chunk, size_t(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return;
      } else {
        fd.reset();
      }
    }
  }

 private:
  void take(const char* data, size_t size) {
    if (!keep || cut) return;
    if (bytes.size() + size > kOutputLimitBytes) {
      cut = true;
      std::string().swap(bytes);
      return;
    }
    bytes.append(data, size);
  }
};

// Waits up to `timeout` (none: for as long as it takes) until a stream has something to read or
// `exit_watch` (when valid) reports the child's end, and reads what came.
void wait_for_news(CapturedStream& out, CapturedStream& err, int exit_watch,
                   std::optional<Clock::duration> timeout) {
  pollfd fds[3];
  nfds_t count = 0;
  for (const int fd : {out.fd.get(), err.fd.get(), exit_watch}) {
    if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
  }
  int ms = -1;
  if (timeout) {
    const auto rounded_up = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
    ms = int(std::clamp<long long>(rounded_up, 0, 24 * 3600 * 1000));
  }
  if (poll(fds, count, ms) <= 0) return;
  out.read_ready();
  err.read_ready();
}

// What a child does between its start and its program, all made ready beforehand: the child
// shares this process's memory until it runs the program, so it only makes system calls.
struct ChildPlan {
  const char* path;
  char** argv;
  char** envp;
  int in = -1, out = -1, err = -1;  // the descriptors its standard streams get, -1: the null device
  bool inherit_in = false, inherit_out = false, inherit_err = false;
  std::optional<rlimit> files;
};

// The child's streams: a pipe's end, the null device, or this process's own.
bool connect_stream(int target, int source, bool inherit, int null_flags) {
  if (inherit) return true;
  if (source >= 0) return dup2(source, target) == target;
  const int opened = open("/dev/null", null_flags);
  if (opened < 0) return false;
  if (opened == target) return true;
  const bool moved = dup2(opened, target) == target;
  close(opened);
  return moved;
}

[[noreturn]] void run_in_child(const ChildPlan& plan, volatile int* failure) {
  // This process's handlers must not run here, nor may the child ignore SIGPIPE as this process
  // does; other ignored signals stay ignored.
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_DFL) continue;
    if (action.sa_handler == SIG_IGN && signal != SIGPIPE) continue;
    action = {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
  }
  const bool ready = setpgid(0, 0) == 0 && connect_stream(0, plan.in, plan.inherit_in, O_RDONLY) &&
                     connect_stream(1, plan.out, plan.inherit_out, O_WRONLY) &&
                     connect_stream(2, plan.err, plan.inherit_err, O_WRONLY) &&
                     (!plan.files || setrlimit(RLIMIT_NOFILE, &*plan.files) == 0);
  if (ready) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(plan.path, plan.argv, plan.envp);
  }
  *failure = errno != 0 ? errno : EINVAL;
  _exit(127);
}

// The open-file limit children get, when this process runs with another.
std::mutex child_files_mutex;
std::optional<rlimit> child_files;

// Starts the child; answers its pid, or -1 when it could not be started.
pid_t start_child(const std::string& path, const SpawnRequest& request, const Pipe& out,
                  const Pipe& err) {
  std::vector<std::string> argv_texts{request.program};
  argv_texts.insert(argv_texts.end(), request.args.begin(), request.args.end());
  std::vector<std::string> env_texts = child_environment(request.extra_env);
  auto argv = pointers_to(argv_texts);
  auto envp = pointers_to(env_texts);
  ChildPlan plan{.path = path.c_str(), .argv = argv.data(), .envp = envp.data()};
  plan.inherit_in = request.in == Stream::Inherit;
  plan.inherit_out = request.out == Stream::Inherit;
  plan.inherit_err = request.err == Stream::Inherit;
  if (request.out == Stream::Capture) plan.out = out.write.get();
  if (request.err == Stream::Capture) plan.err = err.write.get();
  plan.files = child_file_limit();

  // No signal may reach the child before it has set its handlers back; the parent waits, its
  // memory lent, until the child runs the program or fails to.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  volatile int failure = 0;
  const pid_t pid = vfork();
  if (pid == 0) run_in_child(plan, &failure);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0) return -1;
  if (failure != 0) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -1;
  }
  return pid;
}

}  // namespace

std::optional<std::string> find_program(const std::string& program,
                                        const std::string& search_path) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) return program;
  size_t start = 0;
  for (;;) {
    const size_t colon = search_path.find(':', start);
    std::string dir = search_path.substr(start, colon - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + program;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string::npos) return std::nullopt;
    start = colon + 1;
  }
}

SpawnResult spawn_and_collect(const SpawnRequest& request) {
  SpawnResult result;
  const auto path = find_program(request.program, search_path_for(request));
  if (!path) return result;

  Pipe out, err;
  if ((request.out == Stream::Capture && !open_pipe(out)) ||
      (request.err == Stream::Capture && !open_pipe(err))) {
    return result;
  }
  const pid_t pid = start_child(*path, request, out, err);
  out.write.reset();
  err.write.reset();
  if (pid < 0) return result;
  result.started = true;
  Child child(pid);
  CapturedStream output{.fd = std::move(out.read), .keep = true};
  CapturedStream errors{.fd = std::move(err.read)};
  for (const CapturedStream* stream : {&output, &errors}) {
    if (stream->fd) fcntl(stream->fd.get(), F_SETFL, O_NONBLOCK);
  }
  // Readable once the child has ended; without it, the end is looked for every kPollInterval.
  const UniqueFd exit_watch(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));

  const auto deadline = request.limit ? std::optional(Clock::now() + *request.limit) : std::nullopt;
  std::optional<Clock::time_point> close_by;  // set once the child has ended
  for (;;) {
    bool wait_failed = false;
    if (!close_by && child.has_ended(wait_failed)) {
      close_by = Clock::now() + kOutputCloseWait;
      if (deadline) close_by = std::min(*close_by, *deadline);  // the limit holds for the whole run
    }
    if (close_by && !output.fd && !errors.fd) break;
    const auto now = Clock::now();
    if (wait_failed || (!close_by && deadline && now >= *deadline)) {
      result.timed_out = true;
      return result;  // the child's group is killed and reaped on the way out
    }
    if (close_by && now >= *close_by) {
      // Something the child left behind holds its output open: that ends with the group, and
      // what was printed so far is the output.
      kill(-pid, SIGKILL);
      output.read_ready();
      break;
    }
    // Until there is news, or the time that the next look above is due.
    std::optional<Clock::duration> timeout;
    if (close_by) {
      timeout = *close_by - now;
    } else if (deadline) {
      timeout = *deadline - now;
    }
    if (!close_by && !exit_watch) {
      timeout = std::min<Clock::duration>(timeout.value_or(kPollInterval), kPollInterval);
    }
    wait_for_news(output, errors, close_by ? -1 : exit_watch.get(), timeout);
  }
  const int status = child.reap();
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.cut = output.cut;
  result.out = std::move(output.bytes);
  return result;
}

void leave_out_of_child_environment(std::string name) {
  std::lock_guard lock(left_out_mutex);
  left_out.push_back(std::move(name));
}

void end_running_children() {
  RunningChildren::instance().end_all();
}

void set_child_file_limit(const rlimit& limit) {
  std::lock_guard lock(child_files_mutex);
  child_files = limit;
}

std::optional<rlimit> child_file_limit() {
  std::lock_guard lock(child_files_mutex);
  return child_files;
}

}  // namespace pralix
