/*
 * Runs a local HTTPS server on its own thread, with a fresh self-signed certificate, and lets a
 * test choose the answer for each path, including slow, cut-off and unterminated ones. The
 * constructor makes the certificate and a trust database from it, starts the thread and waits
 * until the port is known or the start has failed. Requests are then handled on the server's
 * thread, while the test sets answers and reads counts and headers from its own; a mutex guards
 * those maps. The destructor stops the loop from within its context and waits for the thread to
 * end.
 */
#include "support/https_server.h"

#include <libsoup/soup.h>
#include <netinet/in.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace pralix::testing {
namespace {

// Takes over the BIO and frees it. The text is copied first, because the data pointer leads into
// the BIO's own memory, and by size, because that memory need not end in a zero byte.
std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  std::string text(data, size_t(size));
  BIO_free(bio);
  return text;
}

// The certificate is passed as both issuer and subject, since it signs itself. There is no
// configuration database, so each value must be complete in itself.
void add_extension(X509* certificate, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!extension) throw std::runtime_error("cannot make a certificate extension");
  // Adds a copy at the end of the list, which is why the extension is still freed here.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// A self-signed P-256 certificate for 127.0.0.1, valid for a day: {certificate, key} as PEM.
std::pair<std::string, std::string> make_certificate() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  if (!key || !certificate) throw std::runtime_error("cannot make a key");
  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), long(getpid()));
  // Starts a minute in the past, so a small clock difference does not make the certificate not yet
  // valid.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  // The one certificate is both the server's own and the trust anchor, hence the CA flag and the
  // signing usage beside the server usage.
  add_extension(certificate, NID_basic_constraints, "critical,CA:TRUE");
  add_extension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
  add_extension(certificate, NID_ext_key_usage, "serverAuth");
  // Clients check an address against this entry, so it must match the host that url() gives.
  add_extension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
  // Signing comes last because the signature covers the fields and extensions set above; a later
  // change would invalidate it.
  if (X509_sign(certificate, key, EVP_sha256()) == 0) throw std::runtime_error("cannot sign");

  BIO* cert_bio = BIO_new(BIO_s_mem());
  BIO* key_bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(cert_bio, certificate);
  PEM_write_bio_PrivateKey(key_bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  X509_free(certificate);
  EVP_PKEY_free(key);
  return {bio_text(cert_bio), bio_text(key_bio)};
}

// Hands a body over a piece at a time, each after a pause. The server ends a response whose
// body runs dry, so each piece is added only while the message is held after the last one.
struct Trickle {
  std::string body;
  size_t piece;
  std::chrono::milliseconds pause;
  bool finished = false;

  static Trickle* of(gpointer message) {
    return static_cast<Trickle*>(g_object_get_data(G_OBJECT(message), "trickle"));
  }

  // Rounds the piece size up: 10 bytes in 3 pieces gives a size of 4, sent as 4, 4 and 2. The
  // lower limit of 1 applies when the body is empty. The number of pieces must not be zero, as it
  // is the divisor.
  static void start(SoupServerMessage* message, const std::string& body, size_t pieces,
                    std::chrono::milliseconds pause) {
    auto* trickle =
        new Trickle{body, std::max<size_t>(1, (body.size() + pieces - 1) / pieces), pause};
    // Ties the Trickle's life to the message, so the callbacks can find it there and it is deleted
    // with the message.
    g_object_set_data_full(G_OBJECT(message), "trickle", trickle,
                           [](gpointer data) { delete static_cast<Trickle*>(data); });
    g_signal_connect(message, "finished", G_CALLBACK(on_finished), nullptr);
    g_signal_connect(message, "wrote-headers", G_CALLBACK(hold), nullptr);
    g_signal_connect(message, "wrote-chunk", G_CALLBACK(hold), nullptr);
  }

  static void on_finished(SoupServerMessage* message, gpointer) { of(message)->finished = true; }

  // Holds the message until the next piece is due.
  static void hold(SoupServerMessage* message, gpointer) {
    // The length counts what has been appended so far; once it equals the whole body, no further
    // piece is due.
    if (soup_server_message_get_response_body(message)->length ==
        goffset(of(message)->body.size())) {
      return;
    }
    soup_server_message_pause(message);
    GSource* source = g_timeout_source_new(guint(of(message)->pause.count()));
    // The timer holds its own reference, so the message outlives the pause even if its connection
    // ends meanwhile.
    g_source_set_callback(source, next, g_object_ref(message), g_object_unref);
    // Attached to this thread's context, the one run() drives; the global default context is not
    // run here.
    g_source_attach(source, g_main_context_get_thread_default());
    g_source_unref(source);
  }

  static gboolean next(gpointer data) {
    auto* message = static_cast<SoupServerMessage*>(data);
    Trickle* trickle = of(message);
    // The client may have gone during the pause, and a finished message must not be written to or
    // resumed.
    if (trickle->finished) return G_SOURCE_REMOVE;
    SoupMessageBody* body = soup_server_message_get_response_body(message);
    const size_t sent = size_t(body->length);
    const size_t part = std::min(trickle->piece, trickle->body.size() - sent);
    soup_message_body_append(body, SOUP_MEMORY_COPY, trickle->body.data() + sent, part);
    // Marking the end with the last piece, before resuming, lets the server finish the response
    // instead of waiting for more.
    if (sent + part == trickle->body.size()) soup_message_body_complete(body);
    soup_server_message_unpause(message);
    return G_SOURCE_REMOVE;
  }
};

void drop_connection(SoupServerMessage* message, gpointer) {
  g_socket_shutdown(soup_server_message_get_socket(message), TRUE, TRUE, nullptr);
}

// Header names are the same in any letter case.
std::string lower(std::string name) {
  for (char& c : name) c = g_ascii_tolower(c);
  return name;
}

// The body in the pieces a chunked answer sends, about three of them.
std::vector<std::string> pieces_of(const std::string& body) {
  std::vector<std::string> pieces;
  // Adding 1 keeps the step above zero for bodies shorter than three bytes, where the loop would
  // otherwise not advance. Ten bytes give 4, 4 and 2; an empty body gives no pieces.
  const size_t piece = body.size() / 3 + 1;
  for (size_t at = 0; at < body.size(); at += piece) pieces.push_back(body.substr(at, piece));
  return pieces;
}

// Writes a chunked answer by hand on the stolen connection, leaving out the final empty chunk,
// and closes the connection cleanly, as a server that means to stop there does.
void send_unterminated(SoupServerMessage* message, unsigned status, const std::string& body) {
  std::string raw = "HTTP/1.1 " + std::to_string(status) +
                    " OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  for (const std::string& piece : pieces_of(body)) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    raw += size + piece + "\r\n";
  }
  // After this the server no longer writes to the connection, and the stream is this function's to
  // close and release.
  GIOStream* stream = soup_server_message_steal_connection(message);
  g_output_stream_write_all(g_io_stream_get_output_stream(stream), raw.data(), raw.size(), nullptr,
                            nullptr, nullptr);
  g_io_stream_close(stream, nullptr, nullptr);
  g_object_unref(stream);
}

}  // namespace

// Runs on the server's thread for every path. It records the request and copies the answer under
// the lock, then sends without it, so a test can call serve() or requests() while a slow answer is
// under way.
struct HttpsServer::Handler {
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                     gpointer data) {
    auto* server = static_cast<HttpsServer*>(data);
    Answer answer{404, "not found"};
    {
      std::lock_guard lock(server->mutex_);
      // Counts requests to unknown paths too, which get the 404 prepared above.
      ++server->requests_[path];
      auto& seen = server->request_headers_[path];
      // Only the latest request's headers are kept for a path. Names are stored in lower case, and
      // a repeated header keeps its last value.
      seen.clear();
      soup_message_headers_foreach(
          soup_server_message_get_request_headers(message),
          [](const char* name, const char* value, gpointer to) {
            (*static_cast<std::map<std::string, std::string>*>(to))[lower(name)] = value;
          },
          &seen);
      if (auto it = server->answers_.find(path); it != server->answers_.end()) answer = it->second;
    }
    if (answer.unterminated) return send_unterminated(message, answer.status, answer.body);
    soup_server_message_set_status(message, answer.status, nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    if (!answer.location.empty()) {
      soup_message_headers_replace(headers, "Location", answer.location.c_str());
    }
    if (!answer.content_encoding.empty()) {
      soup_message_headers_replace(headers, "Content-Encoding", answer.content_encoding.c_str());
    }
    if (answer.announced_length) {
      soup_message_headers_set_content_length(headers, goffset(*answer.announced_length));
      // The announced length may differ from the body's, so the connection cannot carry another
      // response: the client would misjudge where it begins.
      soup_message_headers_replace(headers, "Connection", "close");
    }
    if (answer.dropped)
      g_signal_connect(message, "wrote-body", G_CALLBACK(drop_connection), nullptr);
    SoupMessageBody* body = soup_server_message_get_response_body(message);
    if (answer.pieces > 0) {
      if (answer.chunked) {
        soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
      } else if (!answer.announced_length) {
        soup_message_headers_set_content_length(headers, goffset(answer.body.size()));
      }
      // The body is still empty here; Trickle fills it once the headers are out.
      return Trickle::start(message, answer.body, answer.pieces, answer.pause);
    }
    if (answer.chunked) {
      soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
      for (const std::string& part : pieces_of(answer.body)) {
        soup_message_body_append(body, SOUP_MEMORY_COPY, part.data(), part.size());
      }
    } else {
      // The bytes are copied because the answer is a local that ends with this call, before the
      // body has been sent.
      soup_message_body_append(body, SOUP_MEMORY_COPY, answer.body.data(), answer.body.size());
    }
    // Also for answers without a body: one left open is a response that never finishes.
    soup_message_body_complete(body);
  }
};

HttpsServer::HttpsServer() {
  std::tie(certificate_pem_, key_pem_) = make_certificate();
  const std::string ca = dir_ / "ca.pem";
  write_file(ca, certificate_pem_);
  GError* error = nullptr;
  trust_ = g_tls_file_database_new(ca.c_str(), &error);
  if (!trust_) throw std::runtime_error(error ? error->message : "no TLS database");

  std::promise<void> ready, ended;
  auto started = ready.get_future();
  stopped_ = ended.get_future();
  // The start promise is borrowed, as the constructor waits for it below. The end promise moves
  // into the thread, because the destructor waits for it long after the constructor has returned.
  thread_ = std::thread([this, &ready, ended = std::move(ended)]() mutable {
    run(&ready);
    ended.set_value();
  });
  await_thread(started, "start");
  if (!start_error_.empty()) {
    // A failed start has already left run()'s loop, so the join is short. It is needed because
    // destroying a joinable thread ends the program, and the destructor does not run after a throw
    // here.
    thread_.join();
    throw std::runtime_error(start_error_);
  }
}

HttpsServer::~HttpsServer() {
  // The server's thread owns the context, so the quit is queued and runs inside the loop. A direct
  // quit could come between the ready signal and the start of the loop and be lost.
  g_main_context_invoke(
      context_,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_);
  // Waits with a limit first, since a join has none.
  await_thread(stopped_, "stop");
  thread_.join();
  g_object_unref(trust_);
}

void HttpsServer::await_thread(const std::future<void>& step, const char* what) {
  if (step.wait_for(kThreadLimit) == std::future_status::ready) return;
  // The thread still uses this object, so there is no returning from here.
  std::fprintf(stderr, "the HTTPS test server's thread did not %s within %lld s\n", what,
               static_cast<long long>(kThreadLimit.count()));
  std::abort();
}

void HttpsServer::run(std::promise<void>* ready) {
  context_ = g_main_context_new();
  // Makes this context the thread's default before the server exists, so the server's sources and
  // the Trickle timers attach to it.
  g_main_context_push_thread_default(context_);
  loop_ = g_main_loop_new(context_, FALSE);

  GError* error = nullptr;
  const std::string pem = certificate_pem_ + key_pem_;
  GTlsCertificate* certificate = g_tls_certificate_new_from_pem(pem.c_str(), -1, &error);
  SoupServer* server = nullptr;
  if (certificate) {
    server = soup_server_new("tls-certificate", certificate, nullptr);
    soup_server_add_handler(server, nullptr, Handler::handle, this, nullptr);
    // Port 0 lets the system choose a free port, which is read back from the server's address
    // below.
    if (soup_server_listen_local(
            server, 0,
            SoupServerListenOptions(SOUP_SERVER_LISTEN_IPV4_ONLY | SOUP_SERVER_LISTEN_HTTPS),
            &error)) {
      GSList* uris = soup_server_get_uris(server);
      port_ = std::uint16_t(g_uri_get_port(static_cast<GUri*>(uris->data)));
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
  }
  if (error) {
    start_error_ = error->message;
    g_error_free(error);
  }
  // Comes after the port and any error are stored, so the constructor sees both once its wait
  // ends. It is signalled on failure too, or the constructor would wait until the limit.
  ready->set_value();
  if (start_error_.empty()) g_main_loop_run(loop_);

  if (server) {
    soup_server_disconnect(server);
    g_object_unref(server);
  }
  if (certificate) g_object_unref(certificate);
  g_main_loop_unref(loop_);
  g_main_context_pop_thread_default(context_);
  // Sources of closed connections may still be attached; run them down before letting go.
  while (g_main_context_iteration(context_, FALSE)) {
  }
  g_main_context_unref(context_);
}

void HttpsServer::serve(const std::string& path, Answer answer) {
  std::lock_guard lock(mutex_);
  // Replaces an earlier answer for the path; a response already under way keeps its own copy.
  answers_[path] = std::move(answer);
}

std::string HttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

int HttpsServer::requests(const std::string& path) {
  std::lock_guard lock(mutex_);
  // A path not asked for yet gives 0.
  return requests_[path];
}

std::string HttpsServer::request_header(const std::string& path, const std::string& name) {
  std::lock_guard lock(mutex_);
  const auto& seen = request_headers_[path];
  const auto it = seen.find(lower(name));
  // Empty when the path was not requested or the header was not sent, and also when it was sent
  // with an empty value.
  return it == seen.end() ? "" : it->second;
}

std::uint16_t unused_local_port() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port is still 0 here, so the system picks one, and getsockname reads it back. The socket
  // never listens and is closed before returning, so the port is not held for the caller.
  bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace pralix::testing
