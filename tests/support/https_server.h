#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "support/temp_dir.h"

typedef struct _GTlsDatabase GTlsDatabase;
typedef struct _GMainLoop GMainLoop;
typedef struct _GMainContext GMainContext;

namespace pralix::testing {

// An HTTPS server on 127.0.0.1 with a certificate made for this run, serving fixed answers on
// a thread of its own. Clients trust it only through `trust()`.
class HttpsServer {
 public:
  struct Answer {
    unsigned status = 200;
    std::string body;
    bool chunked = false;  // sent in pieces without a length
    std::string location;  // for redirects
    // Announced as the body's length in place of its own; the connection closes after the body.
    std::optional<std::uint64_t> announced_length;
    bool dropped = false;  // the connection is dropped after the body, without closing TLS
    // Sent as `pieces` pieces with this pause before each, like a slow server.
    std::size_t pieces = 0;
    std::chrono::milliseconds pause{0};
    // With `chunked`: the connection closes cleanly after the last whole piece, without the
    // empty piece that ends a chunked body.
    bool unterminated = false;
    std::string content_encoding;  // sent as the Content-Encoding; the body goes as it stands
  };

  HttpsServer();
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  // What a path answers from now on; other paths answer 404.
  void serve(const std::string& path, Answer answer);
  // The HTTPS address of a path on this server.
  std::string url(const std::string& path) const;
  // A database that trusts this server's certificate alone; the server keeps it.
  GTlsDatabase* trust() const { return trust_; }
  int requests(const std::string& path);
  // A header of the last request for a path; empty when it had none.
  std::string request_header(const std::string& path, const std::string& name);

 private:
  struct Handler;
  void run(std::promise<void>* ready);
  // Waits for the server's thread to start or stop; a thread that does not ends the run with a
  // message, as no test should hang on it.
  static void await_thread(const std::future<void>& step, const char* what);
  static constexpr std::chrono::seconds kThreadLimit{30};

  TempDir dir_;
  std::string certificate_pem_, key_pem_;
  GTlsDatabase* trust_ = nullptr;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> requests_;
  std::map<std::string, std::map<std::string, std::string>> request_headers_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::uint16_t port_ = 0;
  std::string start_error_;
  std::future<void> stopped_;
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens (taken and let go at once).
std::uint16_t unused_local_port();

}  // namespace pralix::testing
