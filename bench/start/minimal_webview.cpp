// The yardstick of scripts/bench-start and scripts/bench-idle: the least GTK 3 + WebKitGTK 4.1
// program with a bridge. It serves one small page from a registered scheme. By default the page
// makes one script-message call with reply on load and the program answers it; with the argument
// "ticker" the page asks every 2 s and shows a count of the answers, as an idle page that
// updates one number would. It draws, caches and runs its scripts as Pralix does: with the same
// acceleration policy, cache model and script engine settings, set by the same functions.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string_view>

#include "shell/shell_cache_linux.h"
#include "shell/shell_engine_linux.h"
#include "shell/shell_gl_linux.h"

namespace {

constexpr std::string_view kOnce = R"html(<!doctype html><title>minimal</title><p>minimal</p>
<script>
window.addEventListener('load', () => window.webkit.messageHandlers.bridge.postMessage({cmd: 'ping'}));
</script>)html";

constexpr std::string_view kTicker = R"html(<!doctype html><title>minimal</title><p id="n">0</p>
<script>
let count = 0;
const ask = () => window.webkit.messageHandlers.bridge.postMessage({cmd: 'ping'})
  .then(() => { document.getElementById('n').textContent = String(++count); });
window.addEventListener('load', () => { ask(); setInterval(ask, 2000); });
</script>)html";

std::string_view page = kOnce;

void serve(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(page.data(), page.size(), nullptr);
  webkit_uri_scheme_request_finish(request, stream, page.size(), "text/html");
  g_object_unref(stream);
}

gboolean answer(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                gpointer) {
  JSCValue* value = jsc_value_new_string(jsc_value_get_context(message), "pong");
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  pralix::set_script_engine_options();
  if (argc > 1 && std::strcmp(argv[1], "ticker") == 0) page = kTicker;
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new();
  pralix::set_cache_model(context);
  webkit_web_context_register_uri_scheme(context, "app", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), "app");
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bridge",
                                                                         nullptr);
  g_signal_connect(content, "script-message-with-reply-received::bridge", G_CALLBACK(answer),
                   nullptr);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  pralix::set_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 720);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "app://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
