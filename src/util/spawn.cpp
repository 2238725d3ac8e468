#include "util/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

extern char** environ;

namespace pralix {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(150);
// After the group is killed, the pipe's end arrives at once unless a process left the group.
constexpr auto kAfterKillGrace = std::chrono::milliseconds(100);

struct Pipe {
  int read = -1;
  int write = -1;
};

bool open_pipe(Pipe& p) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  p = {fds[0], fds[1]};
  return true;
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

struct CollectedOutput {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  std::string bytes;
};

std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const auto eq = entry.find('=');
    const std::string_view name = entry.substr(0, eq);
    bool replaced = false;
    for (const auto& [n, v] : extra) replaced = replaced || n == name;
    if (!replaced) env.emplace_back(entry);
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

void reap(pid_t pid, int* status) {
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
}

// Starts the child; answers its pid, or -1 when it could not be started.
pid_t start_child(const std::string& path, const SpawnRequest& request, const Pipe& out,
                  const Pipe& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (request.in != Stream::Inherit) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  const auto connect = [&](Stream mode, const Pipe& pipe, int fd) {
    if (mode == Stream::Capture) posix_spawn_file_actions_adddup2(&actions, pipe.write, fd);
    if (mode == Stream::Null)
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
  };
  connect(request.out, out, 1);
  connect(request.err, err, 2);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, no_mask;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);  // this process ignores SIGPIPE; its children must not
  sigemptyset(&no_mask);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &no_mask);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  std::vector<std::string> argv_texts{request.program};
  argv_texts.insert(argv_texts.end(), request.args.begin(), request.args.end());
  std::vector<std::string> env_texts = child_environment(request.extra_env);
  auto argv = pointers_to(argv_texts);
  auto envp = pointers_to(env_texts);

  pid_t pid = -1;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? pid : -1;
}

}  // namespace

std::string read_pipe_to_end(int fd) {
  std::string bytes;
  char buf[16384];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      bytes.append(buf, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(fd);
  return bytes;
}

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
    close_fd(out.read);
    close_fd(out.write);
    return result;
  }
  const pid_t pid = start_child(*path, request, out, err);
  close_fd(out.write);
  close_fd(err.write);
  if (pid < 0) {
    close_fd(out.read);
    close_fd(err.read);
    return result;
  }
  result.started = true;

  // Readers own their pipe ends from here on; they may outlive this call when abandoned.
  auto collected = std::make_shared<CollectedOutput>();
  int status = 0;
  try {
    if (out.read >= 0) {
      std::thread([collected, fd = out.read] {
        std::string bytes = read_pipe_to_end(fd);
        std::lock_guard lock(collected->mutex);
        collected->bytes = std::move(bytes);
        collected->done = true;
        collected->done_cv.notify_all();
      }).detach();
      out.read = -1;
    } else {
      collected->done = true;
    }
    if (err.read >= 0) {
      std::thread([fd = err.read] { read_pipe_to_end(fd); }).detach();
      err.read = -1;
    }
  } catch (const std::system_error&) {
    close_fd(out.read);
    close_fd(err.read);
    kill_group(pid);
    reap(pid, &status);
    result.timed_out = true;
    return result;
  }

  const auto deadline = request.limit ? Clock::now() + *request.limit : Clock::time_point::max();
  bool ended = false;
  if (!request.limit) {
    while (!(ended = waitpid(pid, &status, 0) == pid) && errno == EINTR) {
    }
  } else {
    for (;;) {
      const pid_t w = waitpid(pid, &status, WNOHANG);
      if (w == pid) {
        ended = true;
        break;
      }
      if (w < 0 && errno != EINTR) break;
      const auto now = Clock::now();
      if (now >= deadline) break;
      std::this_thread::sleep_for(std::min<Clock::duration>(kPollInterval, deadline - now));
    }
  }
  if (!ended) {
    kill_group(pid);
    reap(pid, &status);
    result.timed_out = true;
    return result;
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);

  std::unique_lock lock(collected->mutex);
  const auto is_done = [&] { return collected->done; };
  if (!request.limit) {
    collected->done_cv.wait(lock, is_done);
  } else if (!collected->done_cv.wait_until(lock, deadline, is_done)) {
    // The child is gone but something it left behind still holds the pipe open. Only the group
    // is killed: the child's own pid is free again and may belong to another process by now.
    kill(-pid, SIGKILL);
    if (!collected->done_cv.wait_for(lock, kAfterKillGrace, is_done)) {
      result.timed_out = true;
      return result;
    }
  }
  result.out = std::move(collected->bytes);
  return result;
}

}  // namespace pralix
