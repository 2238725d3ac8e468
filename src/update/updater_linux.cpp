#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
#include "update/http_response.h"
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

// One GET over HTTPS on a connection of its own, made on the calling thread and ended at
// `until`. Redirects are followed only to HTTPS addresses. The body is read as the server sent it
// (no content coding is asked for or undone) and counts as whole only when its framing says so.
class HttpsGet {
 public:
  HttpsGet(GTlsDatabase* tls_database, std::string what, Clock::time_point until)
      : what_(std::move(what)),
        until_(until),
        tls_database_(tls_database),
        cancellable_(g_cancellable_new()) {}

  // Sends the request, following redirects; the status and the body's length are known
  // afterwards.
  std::optional<UpdateError> open(const std::string& url) {
    if (!is_https_address(url)) return UpdateError{what_ + ": the address is not HTTPS"};
    try {
      deadline_.emplace(until_, cancellable_.get());
    } catch (const std::system_error&) {
      return UpdateError{what_ + ": its deadline cannot be kept"};
    }
    std::string address = url;
    for (int redirects = 0;; ++redirects) {
      if (auto error = request(address)) return error;
      const bool redirect = head_.status == 301 || head_.status == 302 || head_.status == 303 ||
                            head_.status == 307 || head_.status == 308;
      if (!redirect || !head_.location) return std::nullopt;
      if (redirects == kMaxRedirects) return UpdateError{what_ + ": too many redirects"};
      gchar* next = g_uri_resolve_relative(address.c_str(), head_.location->c_str(),
                                           G_URI_FLAGS_ENCODED, nullptr);
      if (!next) {
        return UpdateError{what_ + ": the server redirected to an address that is not valid"};
      }
      address = next;
      g_free(next);
      if (!is_https_address(address)) {
        return UpdateError{what_ + ": the server redirected to an address that is not HTTPS"};
      }
    }
  }

  unsigned status() const { return head_.status; }

  std::optional<std::uint64_t> content_length() const {
    if (head_.framing != BodyFraming::Length) return std::nullopt;
    return head_.length;
  }

  // Reads the body to its end, at most `limit` bytes, calling `on_chunk` with the size of each
  // piece received. A body whose framing does not say it is whole was cut short.
  Outcome<std::vector<std::uint8_t>> read(std::size_t limit,
                                          const std::function<void(std::size_t)>& on_chunk) {
    std::vector<std::uint8_t> data;
    if (head_.framing == BodyFraming::None) return data;
    // Room for the announced body at once; growing by doubling could take twice the limit.
    if (head_.framing == BodyFraming::Length) {
      data.reserve(std::size_t(std::min<std::uint64_t>(head_.length, limit)));
    }
    bool too_large = false;
    const auto take = [&](std::span<const std::uint8_t> piece) {
      if (piece.empty() || too_large) return;
      const std::size_t needed = data.size() + piece.size();
      if (needed > limit) {
        too_large = true;
        return;
      }
      if (needed > data.capacity()) {
        data.reserve(std::min(limit, std::max(needed, 2 * data.capacity())));
      }
      data.insert(data.end(), piece.begin(), piece.end());
      if (on_chunk) on_chunk(piece.size());
    };
    ChunkedBody chunked;
    std::span<const std::uint8_t> received = after_head_;
    for (;;) {
      bool whole = false;
      if (head_.framing == BodyFraming::Length) {
        const std::uint64_t left = head_.length - data.size();
        take(received.first(std::size_t(std::min<std::uint64_t>(left, received.size()))));
        whole = data.size() == head_.length;
      } else if (head_.framing == BodyFraming::Chunked) {
        const auto step = chunked.feed(received, take);
        if (step == ChunkedBody::Step::Malformed) {
          return UpdateError{what_ + ": the server's answer is not valid HTTP"};
        }
        whole = step == ChunkedBody::Step::Done;
      } else {
        take(received);
      }
      if (too_large) return UpdateError{what_ + ": the download is larger than allowed"};
      if (whole) return data;
      auto more = receive();
      if (!more) return more.error();
      if (more->empty()) return UpdateError{what_ + ": the download was cut short"};
      received = *more;
    }
  }

 private:
  static constexpr int kMaxRedirects = 20;
  static constexpr std::size_t kHeadLimit = std::size_t(64) << 10;

  // Connects, sends the GET and reads the response's head; the bytes after it are kept.
  std::optional<UpdateError> request(const std::string& address) {
    // The address goes into the request as it stands, so it may hold no space or control
    // character that would end the request line early.
    const bool plain = std::none_of(address.begin(), address.end(), [](char c) {
      return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
    });
    GUri* uri = plain ? g_uri_parse(address.c_str(), G_URI_FLAGS_ENCODED, nullptr) : nullptr;
    if (!uri || !g_uri_get_host(uri) || !*g_uri_get_host(uri)) {
      if (uri) g_uri_unref(uri);
      return UpdateError{what_ + ": the address is not valid"};
    }
    const std::string host = g_uri_get_host(uri);
    const int port = g_uri_get_port(uri);
    std::string target = *g_uri_get_path(uri) ? g_uri_get_path(uri) : "/";
    if (const char* query = g_uri_get_query(uri)) target += std::string("?") + query;
    g_uri_unref(uri);
    // A literal IPv6 address goes in brackets, and a port other than HTTPS's own after it.
    std::string authority = host.find(':') == std::string::npos ? host : "[" + host + "]";
    if (port != -1 && port != 443) authority += ":" + std::to_string(port);

    GPtr<GSocketClient> client(g_socket_client_new());
    g_socket_client_set_tls(client.get(), TRUE);
    g_socket_client_set_timeout(client.get(), kIoTimeoutSeconds);
    g_signal_connect(client.get(), "event", G_CALLBACK(on_client_event), this);
    GError* error = nullptr;
    connection_.reset(g_socket_client_connect_to_uri(client.get(), address.c_str(), 443,
                                                     cancellable_.get(), &error));
    if (!connection_) return failed(error);

    const std::string get = "GET " + target + " HTTP/1.1\r\nHost: " + authority +
                            "\r\nUser-Agent: Pralix/" PRALIX_VERSION
                            "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
    if (!g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(connection_.get())),
                                   get.data(), get.size(), nullptr, cancellable_.get(), &error)) {
      return failed(error);
    }
    return read_head();
  }

  // Reads the response's head, past any informational answer (100 Continue and the like).
  std::optional<UpdateError> read_head() {
    std::vector<std::uint8_t> received;
    for (;;) {
      const std::string_view text(reinterpret_cast<const char*>(received.data()), received.size());
      if (const auto end = response_head_end(text)) {
        const auto head = parse_response_head(text.substr(0, *end));
        if (!head) return UpdateError{what_ + ": the server's answer is not valid HTTP"};
        received.erase(received.begin(), received.begin() + std::ptrdiff_t(*end));
        if (head->status >= 200) {
          head_ = *head;
          after_head_ = std::move(received);
          return std::nullopt;
        }
        continue;
      }
      if (received.size() > kHeadLimit) {
        return UpdateError{what_ + ": the server's answer is not valid HTTP"};
      }
      auto more = receive();
      if (!more) return more.error();
      if (more->empty()) {
        return UpdateError{what_ + ": the server closed the connection unanswered"};
      }
      received.insert(received.end(), more->begin(), more->end());
    }
  }

  // The next bytes from the connection, valid until the next call; none at its end.
  Outcome<std::span<const std::uint8_t>> receive() {
    GError* error = nullptr;
    const gssize got =
        g_input_stream_read(g_io_stream_get_input_stream(G_IO_STREAM(connection_.get())),
                            buffer_.data(), buffer_.size(), cancellable_.get(), &error);
    if (got < 0) return failed(error);
    return std::span<const std::uint8_t>(buffer_).first(std::size_t(got));
  }

  // Gives the TLS connection its authorities. The body's framing shows whether it is whole, so a
  // server that ends the connection without closing TLS first is not refused for that alone.
  static void on_client_event(GSocketClient*, GSocketClientEvent event, GSocketConnectable*,
                              GIOStream* connection, gpointer data) {
    if (event != G_SOCKET_CLIENT_TLS_HANDSHAKING) return;
    auto* self = static_cast<HttpsGet*>(data);
    if (self->tls_database_) {
      g_tls_connection_set_database(G_TLS_CONNECTION(connection), self->tls_database_);
    }
    g_tls_connection_set_require_close_notify(G_TLS_CONNECTION(connection), FALSE);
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
  GTlsDatabase* tls_database_;
  GPtr<GCancellable> cancellable_;
  GPtr<GSocketConnection> connection_;
  ResponseHead head_;
  std::vector<std::uint8_t> after_head_;  // the body's first bytes, read with the head
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(kChunkSize);
  std::optional<Deadline> deadline_;  // last: it cancels the transfer above, so it ends first
};

using CheckedManifest = std::variant<NoUpdate, ReleaseManifest, UpdateError>;

CheckedManifest fetch_manifest(const std::string& endpoint, GTlsDatabase* tls_database,
                               Clock::time_point until) {
  const std::string what = "the update manifest could not be fetched";
  HttpsGet get(tls_database, what, until);
  if (auto error = get.open(endpoint)) return *error;
  if (get.status() == 204) return NoUpdate{};
  if (get.status() != 200) {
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
  if (get.status() != 200) {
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
