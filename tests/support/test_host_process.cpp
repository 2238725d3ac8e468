/*
 * Starts a child program with its own HOME, reads one JSON line from its stdout to learn its
 * address and key, and then posts commands to it over HTTP. The constructor returns only once that
 * line has come, so `call` and `post` can use `origin_` and `key_` without waiting. `pid_` carries
 * the child's state: it is set by the spawn and goes back to -1 when `wait_for_exit` has reaped
 * the child, which is what lets the destructor run after an explicit stop.
 */
#include "support/test_host_process.h"

#include <fcntl.h>
#include <libsoup/soup.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace pralix::testing {
namespace {

// This process's environment with HOME replaced.
std::vector<std::string> environment_with_home(const std::string& home) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    // Comparing five characters takes in the equals sign, so a variable such as HOMEPAGE is kept.
    if (std::strncmp(*entry, "HOME=", 5) != 0) env.emplace_back(*entry);
  }
  env.push_back("HOME=" + home);
  return env;
}

// The pointers lead into `words`, which must stay alive and unchanged while they are used; the
// null at the end is how the spawn call finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> out;
  for (auto& word : words) out.push_back(word.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

TestHostProcess::TestHostProcess(const std::string& home, const std::vector<std::string>& options) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> argv{PRALIX_TEST_HOST_BINARY};
  argv.insert(argv.end(), options.begin(), options.end());
  std::vector<std::string> env = environment_with_home(home);
  const int rc = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, pointers(argv).data(),
                             pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  // The child now holds the only write end, so the read below meets the end of the stream if the
  // child quits without printing a line.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("the test host did not start");
  }
  // It prints {"url": ..., "key": ...} on one line once it listens.
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const nlohmann::json first = nlohmann::json::parse(line, nullptr, false);
  if (!first.is_object() || !first.contains("url") || !first.contains("key")) {
    // A destructor does not run for an object whose constructor throws, so the child is stopped by
    // hand. Text that does not parse gives a discarded value, which is no object and ends up here
    // too.
    stop();
    throw std::runtime_error("the test host printed no address: " + line);
  }
  origin_ = first["url"].get<std::string>();
  // `post` appends a path that begins with a slash, and an Origin header carries none at its end.
  if (origin_.ends_with('/')) origin_.pop_back();
  key_ = first["key"].get<std::string>();
}

TestHostProcess::~TestHostProcess() {
  stop();
}

std::optional<int> TestHostProcess::stop() {
  if (pid_ < 0) return std::nullopt;
  kill(pid_, SIGTERM);
  return wait_for_exit();
}

std::optional<int> TestHostProcess::stop_twice(int then, std::chrono::milliseconds gap) {
  if (pid_ < 0) return std::nullopt;
  kill(pid_, SIGTERM);
  std::this_thread::sleep_for(gap);
  // The child has not been waited for yet, so its pid cannot have been reused, even if it quit
  // during the gap.
  kill(pid_, then);
  return wait_for_exit();
}

std::optional<int> TestHostProcess::wait_for_exit() {
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

TestHostProcess::Answer TestHostProcess::call(const std::string& command,
                                              const nlohmann::json& args) {
  return post(nlohmann::json{{"key", key_}, {"cmd", command}, {"args", args}}.dump());
}

TestHostProcess::Answer TestHostProcess::post(const std::string& body) {
  SoupSession* session = soup_session_new();
  SoupMessage* message = soup_message_new("POST", (origin_ + "/__pralix/invoke").c_str());
  soup_message_headers_replace(soup_message_get_request_headers(message), "Origin",
                               origin_.c_str());
  GBytes* request = g_bytes_new(body.data(), body.size());
  soup_message_set_request_body_from_bytes(message, "application/json", request);
  g_bytes_unref(request);
  GError* error = nullptr;
  GBytes* response = soup_session_send_and_read(session, message, nullptr, &error);
  // The status is filled in by the send above. When no answer came it is 0, and the body holds the
  // error's message.
  Answer answer{static_cast<int>(soup_message_get_status(message)), ""};
  if (response) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(response, &size));
    // GLib may give a null pointer for empty bytes; the explicit size keeps zero bytes inside the
    // body.
    answer.body.assign(data ? data : "", size);
    g_bytes_unref(response);
  } else {
    answer.body = error->message;
    g_error_free(error);
  }
  g_object_unref(message);
  g_object_unref(session);
  return answer;
}

}  // namespace pralix::testing
