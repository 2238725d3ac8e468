#include <jsc/jsc.h>

#include "lib/updater_facilities.h"
#include "platform/running_executable.h"
#include "shell/shell_linux.h"
#include "util/json_writer.h"

namespace pralix {
namespace {

// Answers one script message on the main thread with the JSON text of {ok, value} or
// {ok, error}, which the page's bridge object parses and turns into a resolved or rejected
// promise. Text both ways keeps this process from building the page's values as script objects
// of its own. Once the shell is gone, a late answer is dropped: its page no longer exists.
class ScriptReply : public ReplyChannel {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context, std::weak_ptr<bool> alive)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))),
        alive_(std::move(alive)) {}
  ~ScriptReply() override {
    // The last reference may go on a worker thread; WebKit objects are released on the main one.
    if (platform::is_main_thread()) {
      release(reply_, context_);
    } else {
      platform::queue_on_main_thread(
          [reply = reply_, context = context_] { release(reply, context); });
    }
  }

  void resolve(std::string json_text) override {
    answer("{\"ok\":true,\"value\":" + json_text + "}");
  }
  void reject(std::string error_text) override {
    answer("{\"ok\":false,\"error\":" + to_json(error_text) + "}");
  }

 private:
  // An answer made on the main thread (a command answered inline) goes back at once; one from a
  // worker is handed to the main thread.
  void answer(std::string envelope) {
    if (platform::is_main_thread()) return send(reply_, context_, alive_, envelope);
    platform::queue_on_main_thread(
        [reply = reply_, context = context_, alive = alive_, envelope = std::move(envelope)] {
          send(reply, context, alive, envelope);
        });
  }

  static void send(WebKitScriptMessageReply* reply, JSCContext* context,
                   const std::weak_ptr<bool>& alive, const std::string& envelope) {
    if (!alive.lock()) return;
    JSCValue* text = jsc_value_new_string(context, envelope.c_str());
    webkit_script_message_reply_return_value(reply, text);
    g_object_unref(text);
  }

  static void release(WebKitScriptMessageReply* reply, JSCContext* context) {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::weak_ptr<bool> alive_;
};

std::optional<std::string> window_label_error(const AppContext& context,
                                              const nlohmann::json& args) {
  const auto label = args.find("label");
  if (label != args.end() && (!label->is_string() || *label != context.window.label)) {
    return "window not found";
  }
  return std::nullopt;
}

}  // namespace

gboolean LinuxShell::on_script_message(JSCValue* message, WebKitScriptMessageReply* reply) {
  auto channel = std::make_shared<ScriptReply>(reply, jsc_value_get_context(message), alive_);
  // Anything but a text is malformed, as an empty text is. The text is taken with its length, so
  // that a NUL inside it reaches the check that refuses it instead of ending it early.
  GBytes* bytes = jsc_value_is_string(message) ? jsc_value_to_string_as_bytes(message) : nullptr;
  gsize size = 0;
  const auto* data = bytes ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
  accept_bridge_message(
      {context_, *setup_.commands, facilities_}, setup_.bridge_key, shows_own_origin(),
      data ? std::string_view(data, size) : std::string_view(), Reply(std::move(channel)));
  if (bytes) g_bytes_unref(bytes);
  return TRUE;
}

void LinuxShell::connect_bridge() {
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, "pralix",
                                                                         nullptr);
  g_signal_connect(content_, "script-message-with-reply-received::pralix",
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer data) {
                     return static_cast<LinuxShell*>(data)->on_script_message(message, reply);
                   }),
                   this);
}

void LinuxShell::add_facilities() {
  facilities_ = app_facilities(context_);
  facilities_["plugin:opener|open_url"] = [this](const nlohmann::json& args, Reply reply) {
    const std::string url = args.at("url").get<std::string>();
    if (!services_.open_url(url)) return reply.reject("Failed to open " + url);
    reply.resolve("null");
  };
  facilities_["plugin:window|set_fullscreen"] = [this](const nlohmann::json& args, Reply reply) {
    if (auto error = window_label_error(context_, args)) return reply.reject(*error);
    const auto value = args.find("value");
    if (value == args.end() || !value->is_boolean()) {
      return reply.reject("invalid args `value` for command `set_fullscreen`: expected a boolean");
    }
    if (value->get<bool>()) {
      gtk_window_fullscreen(window_);
    } else {
      gtk_window_unfullscreen(window_);
    }
    reply.resolve("null");
  };
  facilities_["plugin:window|is_fullscreen"] = [this](const nlohmann::json& args, Reply reply) {
    if (auto error = window_label_error(context_, args)) return reply.reject(*error);
    reply.resolve(to_json(fullscreen_));
  };
  const UpdaterConfig& update = context_.updater;
  auto updater = std::make_shared<Updater>(UpdaterOptions{
      update.endpoints, update.public_key, context_.package.version, running_executable()});
  // Download events come from a worker thread; the shell is only touched on the main thread,
  // and not at all once it is gone.
  facilities_.merge(updater_facilities(
      std::move(updater),
      [this, alive = std::weak_ptr<bool>(alive_)](std::uint64_t channel, std::string text) {
        platform::queue_on_main_thread([this, alive, channel, text = std::move(text)]() mutable {
          if (alive.lock()) send_channel_message(channel, std::move(text));
        });
      }));
  facilities_["plugin:process|restart"] = [this](const nlohmann::json&, Reply reply) {
    reply.resolve("null");
    finish(true);
  };
}

void LinuxShell::send_channel_message(std::uint64_t channel, std::string json_text) {
  platform::queue_on_main_thread(
      [this, alive = std::weak_ptr<bool>(alive_), channel, text = std::move(json_text)] {
        const auto still = alive.lock();
        if (!still || !view_ || !shows_own_origin()) return;
        GVariantDict arguments;
        g_variant_dict_init(&arguments, nullptr);
        g_variant_dict_insert(&arguments, "id", "t", guint64(channel));
        g_variant_dict_insert(&arguments, "message", "s", text.c_str());
        webkit_web_view_call_async_javascript_function(
            view_, "window.__PRALIX__.__deliver(id, JSON.parse(message))", -1,
            g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
      });
}

}  // namespace pralix
