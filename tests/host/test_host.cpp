// A test-only host of the page: the same context, embedded assets, dispatcher and permission
// check as the window, without a window. It serves the page over plain HTTP on 127.0.0.1, with
// a bridge script that makes its calls over HTTP, and prints {"url": ..., "key": ...} on one
// line once it listens. It runs until SIGINT or SIGTERM, then ends the tools still running and
// gives a drive test up to 5 s to remove its files, as the window does.
//
//   pralix_test_host [--canned FILE] [--inspection FILE] [--fail-first PATH_START]
//
// --canned answers named commands and shell plugin commands from a file (canned_answers.h);
// --inspection reads the inspections' tool paths, file roots, system facts, clock and boot time,
// and the environment that the Android bridge lookup sees, from an inspection-settings file;
// --fail-first answers the first request of a file whose path begins so with 503, as a load that
// broke off, and serves the later ones.

#include <libsoup/soup.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "host/canned_answers.h"
#include "inspect/inspect_settings.h"
#include "lib/app_commands.h"
#include "lib/bridge.h"
#include "lib/bridge_key.h"
#include "lib/bridge_script.h"
#include "platform/main_thread.h"
#include "platform/quit_signals.h"
#include "util/json_writer.h"

namespace pralix::testing {
namespace {

using nlohmann::json;

// Room for a burst of callers while the main loop is busy, so none is turned away.
constexpr int kListenBacklog = 1024;

// Every answer ends its connection: a caller that makes one call per connection leaves nothing
// open behind it.
void answer(SoupServerMessage* msg, int status, const char* type, const std::string& body) {
  soup_server_message_set_status(msg, status, nullptr);
  soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Connection",
                               "close");
  soup_server_message_set_response(msg, type, SOUP_MEMORY_COPY, body.data(), body.size());
}

// A socket listening on 127.0.0.1 at a port of the system's choice.
GSocket* listening_socket() {
  GError* error = nullptr;
  GSocket* socket =
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  if (socket) {
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    g_socket_set_listen_backlog(socket, kListenBacklog);
    const bool listening =
        g_socket_bind(socket, address, TRUE, &error) && g_socket_listen(socket, &error);
    g_object_unref(address);
    g_object_unref(loopback);
    if (!listening) g_clear_object(&socket);
  }
  if (!socket) {
    const std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot listen: " + reason);
  }
  return socket;
}

// Answers a paused request once the call's answer is there, on the main thread.
class HttpReply : public ReplyChannel {
 public:
  explicit HttpReply(SoupServerMessage* msg) : msg_(SOUP_SERVER_MESSAGE(g_object_ref(msg))) {
    soup_server_message_pause(msg_);
  }
  void resolve(std::string json_text) override {
    finish(200, "application/json", std::move(json_text));
  }
  void reject(std::string error_text) override {
    finish(400, "text/plain; charset=utf-8", std::move(error_text));
  }

 private:
  void finish(int status, const char* type, std::string body) {
    platform::queue_on_main_thread([msg = msg_, status, type, body = std::move(body)] {
      answer(msg, status, type, body);
      soup_server_message_unpause(msg);
      g_object_unref(msg);
    });
  }
  SoupServerMessage* msg_;
};

std::string request_body(SoupServerMessage* msg) {
  SoupMessageBody* body = soup_server_message_get_request_body(msg);
  GBytes* bytes = soup_message_body_flatten(body);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string out(data ? data : "", size);
  g_bytes_unref(bytes);
  return out;
}

class Host {
 public:
  Host(CannedAnswers canned, const std::optional<std::string>& inspection,
       std::optional<std::string> fail_first)
      : canned_(std::move(canned)),
        context_(build_app_context()),
        key_(*bridge_key()),
        fail_first_(std::move(fail_first)) {
    // Without a settings file, an empty one: the Mac's tools are still looked up along PATH,
    // but no Android bridge tool and no multiplexing daemon are ever reached.
    state_->inspect =
        inspection ? load_inspect_settings(*inspection) : inspect_env_from_settings(json::object());
    // Calls still running when the host ends keep the state they use (the table holds it).
    const CommandTable table = build_command_table(state_);
    std::vector<Command> commands = table.commands();
    facilities_ = app_facilities(context_);
    for (auto& [name, turns] : canned_) {
      if (name.starts_with("plugin:")) {
        facilities_[name] = [this, &turns](const json& args, Reply reply) {
          play(turns.next(), args, std::move(reply));
        };
        continue;
      }
      std::erase_if(commands, [&](const Command& c) { return c.name == name; });
      commands.push_back({name,
                          Mode::Inline,
                          {},
                          [&turns](const Args&) { return turns.next().value.dump(); },
                          turns.first().value.dump()});
    }
    commands_ = std::make_unique<CommandTable>(std::move(commands), table.keeps());
  }

  ~Host() {
    if (stream_) g_object_unref(stream_);
    if (server_) g_object_unref(server_);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  AppState& state() { return *state_; }

  void listen() {
    server_ = soup_server_new("server-header", "pralix-test-host", nullptr);
    soup_server_add_handler(server_, nullptr, &Host::on_request, this, nullptr);
    GSocket* socket = listening_socket();
    GError* error = nullptr;
    const bool served =
        soup_server_listen_socket(server_, socket, SoupServerListenOptions(0), &error);
    g_object_unref(socket);
    if (!served) {
      const std::string reason = error->message;
      g_error_free(error);
      throw std::runtime_error("cannot listen: " + reason);
    }
    GSList* uris = soup_server_get_uris(server_);
    origin_ = "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    JsonWriter w;
    w.begin_object();
    w.field("url", origin_ + "/").field("key", key_);
    w.end_object();
    std::cout << w.str() << std::endl;
  }

 private:
  static void on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*,
                         gpointer data) {
    auto* host = static_cast<Host*>(data);
    const std::string method = soup_server_message_get_method(msg);
    if (path == kInvokePath && method == "POST") return host->invoke(msg);
    if (path == kChannelPath && method == "POST") return host->open_channel(msg);
    if (method == "GET" || method == "HEAD") return host->serve(msg);
    answer(msg, 405, "text/plain", "method not allowed");
  }

  bool from_own_origin(SoupServerMessage* msg) const {
    const char* origin =
        soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Origin");
    return origin && origin_ == origin;
  }

  void invoke(SoupServerMessage* msg) {
    accept_bridge_message({context_, *commands_, facilities_}, key_, from_own_origin(msg),
                          request_body(msg), Reply(std::make_shared<HttpReply>(msg)));
  }

  void open_channel(SoupServerMessage* msg) {
    const json message = json::parse(request_body(msg), nullptr, false);
    const bool keyed = message.is_object() && message.contains("key") &&
                       message["key"].is_string() &&
                       key_matches(key_, message["key"].get<std::string>());
    if (!keyed || !from_own_origin(msg)) return answer(msg, 403, "text/plain", "refused");
    if (stream_) g_object_unref(stream_);
    stream_ = SOUP_SERVER_MESSAGE(g_object_ref(msg));
    g_signal_connect(msg, "finished", G_CALLBACK(+[](SoupServerMessage* done, gpointer data) {
                       auto* host = static_cast<Host*>(data);
                       if (host->stream_ != done) return;
                       g_object_unref(host->stream_);
                       host->stream_ = nullptr;
                     }),
                     this);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_message_headers_set_content_type(headers, "application/x-ndjson", nullptr);
    soup_server_message_set_status(msg, 200, nullptr);
    flush_channel();
  }

  // Channel lines wait here until the page's stream is open, and keep their order.
  void send_channel(std::uint64_t channel, const json& message) {
    JsonWriter w;
    w.begin_object();
    w.field("id", channel).field("message", message);
    w.end_object();
    pending_.push_back(w.take() + "\n");
    flush_channel();
  }

  void flush_channel() {
    if (!stream_) return;
    SoupMessageBody* body = soup_server_message_get_response_body(stream_);
    for (; !pending_.empty(); pending_.pop_front()) {
      soup_message_body_append(body, SOUP_MEMORY_COPY, pending_.front().data(),
                               pending_.front().size());
    }
    soup_server_message_unpause(stream_);
  }

  void play(const CannedAnswer& canned, const json& args, Reply reply) {
    if (!canned.channel_argument.empty()) {
      const auto id = args.find(canned.channel_argument);
      if (id == args.end() || !id->is_number_unsigned()) {
        return reply.reject("canned answer: the call has no channel in " + canned.channel_argument);
      }
      for (const json& event : canned.events) send_channel(id->get<std::uint64_t>(), event);
    }
    if (canned.ok) return reply.resolve(canned.value.dump());
    reply.reject(canned.error);
  }

  void serve(SoupServerMessage* msg) {
    const char* path = g_uri_get_path(soup_server_message_get_uri(msg));
    if (fail_first_ && path && std::string_view(path).starts_with(*fail_first_)) {
      fail_first_.reset();
      return answer(msg, 503, "text/plain", "failed once on request");
    }
    ServedAsset served = serve_request(*context_.assets, path ? path : "/");
    std::string body(served.body.begin(), served.body.end());
    if (served.content_type == "text/html") {
      // The same bridge object as in the window, installed before any page script runs.
      const std::string scripts = "<script>" + bridge_script(key_, BridgeTransport::Http) +
                                  "</script><script>" + opener_script() + "</script>";
      const size_t head = body.find("<head>");
      body.insert(head == std::string::npos ? 0 : head + 6, scripts);
    }
    answer(msg, served.status, served.content_type.c_str(), body);
  }

  CannedAnswers canned_;
  std::shared_ptr<AppState> state_ = std::make_shared<AppState>();
  AppContext context_;
  std::unique_ptr<CommandTable> commands_;
  FacilityTable facilities_;
  std::string key_;
  std::string origin_;
  std::optional<std::string> fail_first_;  // gone once a request has failed
  SoupServer* server_ = nullptr;
  SoupServerMessage* stream_ = nullptr;
  std::deque<std::string> pending_;
};

int run(int argc, char** argv) {
  CannedAnswers canned;
  std::optional<std::string> inspection;
  std::optional<std::string> fail_first;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--canned" && i + 1 < argc) {
      canned = read_canned_answers(argv[++i]);
    } else if (arg == "--inspection" && i + 1 < argc) {
      inspection = argv[++i];
    } else if (arg == "--fail-first" && i + 1 < argc) {
      fail_first = argv[++i];
    } else {
      std::cerr << "usage: pralix_test_host [--canned FILE] [--inspection FILE] [--fail-first "
                   "PATH_START]\n";
      return 2;
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
  // Command bodies still running on the blocking pool when the host stops use its state, its
  // command table and its canned answers, so the host is kept until the process ends.
  static Host* const host = new Host(std::move(canned), inspection, std::move(fail_first));
  host->listen();
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  {
    // Kept until the work has ended, as in the window: a further signal cannot cut it short.
    const platform::QuitSignals quit([loop] { g_main_loop_quit(loop); });
    g_main_loop_run(loop);
    // Calls still running keep what they use; the tools they run end with the host, and a drive
    // test removes its files.
    end_app_work(host->state());
  }
  platform::ignore_quit_signals();
  g_main_loop_unref(loop);
  return 0;
}

}  // namespace
}  // namespace pralix::testing

int main(int argc, char** argv) {
  try {
    return pralix::testing::run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "pralix_test_host: " << e.what() << "\n";
    return 1;
  }
}
