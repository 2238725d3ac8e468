#include <fcntl.h>
#include <libsoup/soup.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <system_error>
#include <thread>

#include "update/archive.h"
#include "update/minisign.h"
#include "update/semver.h"
#include "update/updater.h"
#include "util/fd_io.h"

namespace pralix {
namespace {

constexpr std::size_t kMaxManifestSize = std::size_t(1) << 20;
constexpr std::size_t kMaxArchiveSize = std::size_t(512) << 20;
constexpr std::size_t kChunkSize = std::size_t(64) << 10;
constexpr guint kIoTimeoutSeconds = 60;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

using Clock = std::chrono::steady_clock;

UpdateError take_error(std::string_view what, GError* error) {
  UpdateError out{std::string(what) + ": " + (error ? error->message : "unknown error")};
  g_clear_error(&error);
  return out;
}

UpdateError system_error(std::string what) {
  return UpdateError{what + ": " + std::strerror(errno)};
}

// Cancels a transfer once its time is up, from a thread of its own, so that a server sending a
// byte now and then cannot keep it going beyond its deadline.
class Deadline {
 public:
  Deadline(Clock::time_point until, GCancellable* cancellable)
      : watcher_([this, until, cancellable](std::stop_token stop) {
          std::unique_lock lock(mutex_);
          wake_.wait_until(lock, stop, until, [] { return false; });
          if (stop.stop_requested()) return;
          passed_ = true;
          g_cancellable_cancel(cancellable);
        }) {}

  bool passed() const { return passed_; }

 private:
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::atomic<bool> passed_ = false;
  std::jthread watcher_;  // last, so that it ends before the members it uses
};

// One GET over HTTPS on a session of its own, made on the calling thread and ended at `until`.
// Redirects are followed only to HTTPS addresses.
class HttpsGet {
 public:
  HttpsGet(GTlsDatabase* tls_database, std::string what, Clock::time_point until)
      : what_(std::move(what)), until_(until), cancellable_(g_cancellable_new()) {
    session_.reset(soup_session_new_with_options("timeout", kIoTimeoutSeconds, "user-agent",
                                                 "Pralix/" PRALIX_VERSION, nullptr));
    if (tls_database) g_object_set(session_.get(), "tls-database", tls_database, nullptr);
  }

  // Sends the request; the status and the body's length are known afterwards.
  std::optional<UpdateError> open(const std::string& url) {
    if (!is_https_address(url)) return UpdateError{what_ + ": the address is not HTTPS"};
    message_.reset(soup_message_new("GET", url.c_str()));
    if (!message_) return UpdateError{what_ + ": the address is not valid"};
    try {
      deadline_.emplace(until_, cancellable_.get());
    } catch (const std::system_error&) {
      return UpdateError{what_ + ": its deadline cannot be kept"};
    }
    g_signal_connect(message_.get(), "restarted", G_CALLBACK(on_restarted), this);
    GError* error = nullptr;
    body_.reset(soup_session_send(session_.get(), message_.get(), cancellable_.get(), &error));
    if (left_https_) {
      g_clear_error(&error);
      return UpdateError{what_ + ": the server redirected to an address that is not HTTPS"};
    }
    if (!body_) return failed(error);
    return std::nullopt;
  }

  guint status() const { return soup_message_get_status(message_.get()); }

  std::optional<std::uint64_t> content_length() const {
    SoupMessageHeaders* headers = soup_message_get_response_headers(message_.get());
    if (soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH) {
      return std::nullopt;
    }
    return std::uint64_t(soup_message_headers_get_content_length(headers));
  }

  // Reads the body to its end, at most `limit` bytes, calling `on_chunk` with each chunk's size.
  // A body that ends before its announced length is a failed download, not a short one.
  Outcome<std::vector<std::uint8_t>> read(std::size_t limit,
                                          const std::function<void(std::size_t)>& on_chunk) {
    const auto length = content_length();
    std::vector<std::uint8_t> data;
    // Room for the announced body at once; growing by doubling could take twice the limit.
    if (length) data.reserve(std::size_t(std::min<std::uint64_t>(*length, limit)));
    std::vector<std::uint8_t> chunk(kChunkSize);
    for (;;) {
      GError* error = nullptr;
      const gssize got =
          g_input_stream_read(body_.get(), chunk.data(), chunk.size(), cancellable_.get(), &error);
      if (got < 0) return failed(error);
      if (got == 0) {
        // The client itself stops at the announced length, so a body can only fall short.
        if (length && data.size() < *length) {
          return UpdateError{what_ + ": the download was cut short"};
        }
        return data;
      }
      const std::size_t needed = data.size() + std::size_t(got);
      if (needed > limit) return UpdateError{what_ + ": the download is larger than allowed"};
      if (needed > data.capacity()) {
        data.reserve(std::min(limit, std::max(needed, 2 * data.capacity())));
      }
      data.insert(data.end(), chunk.begin(), chunk.begin() + got);
      if (on_chunk) on_chunk(std::size_t(got));
    }
  }

 private:
  static void on_restarted(SoupMessage* message, gpointer data) {
    auto* self = static_cast<HttpsGet*>(data);
    if (g_ascii_strcasecmp(g_uri_get_scheme(soup_message_get_uri(message)), "https") != 0) {
      self->left_https_ = true;
      g_cancellable_cancel(self->cancellable_.get());
    }
  }

  UpdateError failed(GError* error) {
    if (deadline_ && deadline_->passed()) {
      g_clear_error(&error);
      return UpdateError{what_ + ": it took longer than the time allowed"};
    }
    return take_error(what_, error);
  }

  std::string what_;
  Clock::time_point until_;
  GPtr<GCancellable> cancellable_;
  GPtr<SoupSession> session_;
  GPtr<SoupMessage> message_;
  GPtr<GInputStream> body_;
  bool left_https_ = false;
  std::optional<Deadline> deadline_;  // last: it cancels the transfer above, so it ends first
};

using CheckedManifest = std::variant<NoUpdate, ReleaseManifest, UpdateError>;

CheckedManifest fetch_manifest(const std::string& endpoint, GTlsDatabase* tls_database,
                               Clock::time_point until) {
  const std::string what = "the update manifest could not be fetched";
  HttpsGet get(tls_database, what, until);
  if (auto error = get.open(endpoint)) return *error;
  if (get.status() == SOUP_STATUS_NO_CONTENT) return NoUpdate{};
  if (get.status() != SOUP_STATUS_OK) {
    return UpdateError{what + ": the server answered HTTP " + std::to_string(get.status())};
  }
  auto body = get.read(kMaxManifestSize, nullptr);
  if (!body) return body.error();
  const auto& bytes = *body;
  auto manifest =
      parse_manifest(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!manifest) return manifest.error();
  return std::move(*manifest);
}

Outcome<std::vector<std::uint8_t>> download_archive(const std::string& url,
                                                    GTlsDatabase* tls_database,
                                                    Clock::time_point until,
                                                    const UpdateEventSink& on_event) {
  const std::string what = "the update could not be downloaded";
  HttpsGet get(tls_database, what, until);
  if (auto error = get.open(url)) return *error;
  if (get.status() != SOUP_STATUS_OK) {
    return UpdateError{what + ": the server answered HTTP " + std::to_string(get.status())};
  }
  const auto length = get.content_length();
  if (length && *length > kMaxArchiveSize) {
    return UpdateError{what + ": the download is larger than allowed"};
  }
  on_event(started_event(length));
  auto archive =
      get.read(kMaxArchiveSize, [&](std::size_t chunk) { on_event(progress_event(chunk)); });
  if (archive) on_event(finished_event());
  return archive;
}

// The program of a signed release. The archive is let go once unpacked, so that at most the
// download and the program are held at once.
Outcome<std::vector<std::uint8_t>> signed_program(const ReleaseManifest& release,
                                                  const MinisignPublicKey& key,
                                                  const UpdaterOptions& options,
                                                  const UpdateEventSink& on_event) {
  const auto archive = download_archive(release.url, options.tls_database,
                                        Clock::now() + options.download_deadline, on_event);
  if (!archive) return archive.error();
  const auto& bytes = *archive;
  if (auto error = verify_minisign(key, release.signature, bytes)) {
    return UpdateError{"the update was refused: " + error->text};
  }
  return program_of_release_archive(bytes);
}

}  // namespace

Updater::Updater(UpdaterOptions options) : options_(std::move(options)) {
  if (options_.tls_database) g_object_ref(options_.tls_database);
}

Updater::~Updater() {
  if (options_.tls_database) g_object_unref(options_.tls_database);
}

UpdateCheck Updater::check() {
  const auto current = parse_semver(options_.current_version);
  if (!current) return UpdateError{"the running version is not a semantic version"};
  if (options_.endpoints.empty()) return UpdateError{"no update endpoint is configured"};

  const Clock::time_point until = Clock::now() + options_.check_deadline;
  CheckedManifest answer = UpdateError{};
  for (const std::string& endpoint : options_.endpoints) {
    answer = fetch_manifest(endpoint, options_.tls_database, until);
    if (!std::holds_alternative<UpdateError>(answer)) break;
  }
  if (auto* error = std::get_if<UpdateError>(&answer)) return *error;
  if (std::holds_alternative<NoUpdate>(answer)) return NoUpdate{};

  auto& release = std::get<ReleaseManifest>(answer);
  if (compare(*parse_semver(release.version), *current) <= 0) return NoUpdate{};
  std::lock_guard lock(mutex_);
  const std::uint64_t rid = next_rid_++;
  UpdateRecord record = make_update_record(rid, options_.current_version, release);
  pending_.emplace(rid, std::move(release));
  return record;
}

std::optional<UpdateError> Updater::download_and_install(std::uint64_t rid,
                                                         const UpdateEventSink& on_event) {
  std::unique_lock installing(install_mutex_, std::try_to_lock);
  if (!installing) return UpdateError{"an update is already being installed"};
  ReleaseManifest release;
  {
    std::lock_guard lock(mutex_);
    const auto it = pending_.find(rid);
    if (it == pending_.end()) return UpdateError{"no update is pending under this id"};
    release = it->second;
  }
  if (options_.install_target.empty()) {
    return UpdateError{"the installed program's location is unknown"};
  }
  const auto key = parse_updater_public_key(options_.public_key);
  if (!key) return key.error();

  const auto program = signed_program(release, *key, options_, on_event);
  if (!program) return program.error();
  if (auto error = replace_executable(options_.install_target, *program)) {
    return error;
  }
  std::lock_guard lock(mutex_);
  pending_.erase(rid);
  return std::nullopt;
}

std::optional<UpdateError> replace_executable(const std::string& target,
                                              std::span<const std::uint8_t> program) {
  struct stat installed {};
  if (::stat(target.c_str(), &installed) != 0) {
    return system_error("the installed program " + target + " cannot be read");
  }
  const std::filesystem::path target_path(target);
  const std::string folder = target_path.parent_path().string();
  std::string temporary =
      (target_path.parent_path() / ("." + target_path.filename().string() + ".update-XXXXXX"))
          .string();
  UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd) return system_error("the update cannot be written in " + folder);

  std::optional<UpdateError> error;
  if (!write_all(fd.get(), program) || ::fchmod(fd.get(), installed.st_mode & 07777) != 0 ||
      ::fsync(fd.get()) != 0) {
    error = system_error("the update cannot be written in " + folder);
  }
  if (!fd.close() && !error) error = system_error("the update cannot be written in " + folder);
  if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = system_error("the installed program " + target + " cannot be replaced");
  }
  if (error) {
    ::unlink(temporary.c_str());
    return error;
  }
  // The rename itself is durable once the folder is on disk.
  if (const UniqueFd dir(
          ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      dir) {
    ::fsync(dir.get());
  }
  return std::nullopt;
}

}  // namespace pralix
