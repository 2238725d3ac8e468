/*
 * Runs the application's window from its creation to the program's end or restart. run_shell
 * builds a LinuxShell, whose constructor makes the main loop, the web view and then the window
 * that holds the view and loads the start page. The page's files come through
 * serve_scheme_request, which reads them from the shell's own context. A closed window and a quit
 * signal both end in finish, which stops the loop and keeps any restart request; run_shell then
 * destroys the shell, ends the application's work, and either returns or replaces the process.
 */
#include "shell/shell_linux.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/quit_signals.h"
#include "platform/running_executable.h"
#include "shell/shell_cache_linux.h"
#include "shell/shell_gl_linux.h"
#include "util/spawn.h"

namespace pralix {
namespace {

// The page's "mac" flag follows the user agent until the device record arrives.
constexpr const char* kUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)";

// The data pointer is the shell that build_web_view registered with the scheme. An address is
// served only with the exact host and neither port nor user information: one with port 8080 gives
// 8080 instead of -1 and ends in the not-found error, as does an address that cannot be parsed.
void serve_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* shell = static_cast<const LinuxShell*>(data);
  const AppContext& context = shell->context();
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  const bool own_host = uri && g_uri_get_host(uri) && context.host == g_uri_get_host(uri) &&
                        g_uri_get_port(uri) == -1 && g_uri_get_userinfo(uri) == nullptr;
  if (!own_host) {
    if (uri) g_uri_unref(uri);
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The path is passed on still percent-encoded, as the parse flag asked. It belongs to uri, which
  // is therefore released only after the call.
  ServedAsset served = serve_request(*context.assets, g_uri_get_path(uri));
  g_uri_unref(uri);

  // The body moves to the heap so that the GBytes can point at its storage without a copy. The
  // stream holds its own reference to the bytes, so the vector is deleted when the last reader
  // lets go, which may be long after this function has returned.
  auto* body = new std::vector<std::uint8_t>(std::move(served.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, gint64(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, served.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, served.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", served.content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// build_web_view calls this before build_window loads the start page, so the first page already
// runs under these settings. The settings object belongs to the view and is not released here.
void apply_settings(WebKitWebView* view) {
  WebKitSettings* s = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_media_stream(s, TRUE);
  webkit_settings_set_enable_media(s, TRUE);
  webkit_settings_set_enable_webaudio(s, TRUE);
  webkit_settings_set_enable_webgl(s, TRUE);
  webkit_settings_set_enable_fullscreen(s, TRUE);
  webkit_settings_set_javascript_can_access_clipboard(s, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
  webkit_settings_set_enable_developer_extras(s, FALSE);
  webkit_settings_set_user_agent(s, kUserAgent);
  set_acceleration_policy(s);
}

// A base of "/home/me/.local/share" and the identifier "app" give "/home/me/.local/share/app". The
// folder is only named here, not made.
std::string user_folder(const char* base, const std::string& identifier) {
  gchar* path = g_build_filename(base, identifier.c_str(), nullptr);
  std::string out = path;
  g_free(path);
  return out;
}

}  // namespace

LinuxShell::LinuxShell(ShellSetup setup, AppContext context, ShellPlaces places,
                       ShellServices services)
    : setup_(std::move(setup)),
      context_(std::move(context)),
      places_(std::move(places)),
      services_(std::move(services)),
      alive_(std::make_shared<bool>(true)),
      // An interrupt or a termination request quits as closing the window does.
      quit_signals_([this] { finish(false); }) {
  // finish quits this loop, so it is made before the window whose "destroy" handler calls finish.
  // The view must exist before build_window, which sizes it, puts it into the window and loads the
  // page.
  loop_ = g_main_loop_new(nullptr, FALSE);
  add_facilities();
  build_web_view();
  build_window();
}

LinuxShell::~LinuxShell() {
  // The weak pointer has already set window_ to null if the user closed the window. Otherwise
  // destroying it emits "destroy", whose handler calls finish and so uses loop_; that is why the
  // loop is released last.
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
  g_clear_object(&content_);
  g_clear_object(&web_context_);
  g_clear_object(&data_manager_);
  g_main_loop_unref(loop_);
}

void LinuxShell::build_web_view() {
  data_manager_ =
      webkit_website_data_manager_new("base-data-directory", places_.data_dir.c_str(),
                                      "base-cache-directory", places_.cache_dir.c_str(), nullptr);
  web_context_ = webkit_web_context_new_with_website_data_manager(data_manager_);
  set_cache_model(web_context_);
  webkit_web_context_register_uri_scheme(web_context_, context_.scheme.c_str(),
                                         serve_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, context_.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, context_.scheme.c_str());

  content_ = webkit_user_content_manager_new();
  const std::string own_pages = own_origin(context_) + "/*";
  const char* allow[] = {own_pages.c_str(), nullptr};
  // Each script runs before the page's own scripts, in the top frame only and only on addresses
  // under the application's origin. The manager keeps its own reference, so the one made here is
  // dropped. The allow list points into own_pages, which must live until the loop ends.
  for (const std::string& source : setup_.page_scripts) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    webkit_user_content_manager_add_script(content_, script);
    webkit_user_script_unref(script);
  }
  connect_bridge();

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_,
                                       "user-content-manager", content_, nullptr));
  // The view goes away with its window, and this sets view_ to null then, which shows_own_origin
  // tests for.
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  apply_settings(view_);
  connect_policies();
}

void LinuxShell::build_window() {
  const WindowConfig& w = context_.window;
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  gtk_window_set_title(window_, w.title.c_str());
  gtk_window_set_default_size(window_, w.width, w.height);
  gtk_window_set_resizable(window_, w.resizable);
  // The view's size request is a floor for the window around it, while the default size above is
  // only where the window starts.
  gtk_widget_set_size_request(GTK_WIDGET(view_), w.min_width, w.min_height);
  gtk_widget_set_name(GTK_WIDGET(window_), w.label.c_str());

  const WindowIcon& icon = context_.icon;
  // The pixbuf borrows the icon's pixels and has no release function, so context_ must keep them
  // while the icon is in use. Rows are packed without padding at four bytes a pixel: a
  // 32-pixel-wide icon has rows of 128 bytes.
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                               icon.height, icon.width * 4, nullptr, nullptr);
  gtk_window_set_icon(window_, pixbuf);
  g_object_unref(pixbuf);

  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // The flag follows the window's reported state, so it also holds when the window manager or the
  // user changes the mode.
  g_signal_connect(window_, "window-state-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* event, gpointer data) {
                     static_cast<LinuxShell*>(data)->fullscreen_ =
                         event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
                     return FALSE;
                   }),
                   this);
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     static_cast<LinuxShell*>(data)->finish(false);
                   }),
                   this);
  if (w.fullscreen) gtk_window_fullscreen(window_);

  const std::string start = own_origin(context_) + "/" + w.page;
  webkit_web_view_load_uri(view_, start.c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
}

void LinuxShell::run() {
  // Quitting a loop that is not yet running has no effect, so a finish that came before this call
  // is known only by the flag; without the test the loop would run on.
  if (!finished_) g_main_loop_run(loop_);
}

void LinuxShell::finish(bool restart) {
  // A restart request is never taken back: after finish(true), the finish(false) from the window's
  // "destroy" handler leaves it set.
  restart_requested_ = restart_requested_ || restart;
  finished_ = true;
  g_main_loop_quit(loop_);
}

// False when the view is gone or has no address yet. on_permission_request relies on this before
// it allows camera or microphone.
bool LinuxShell::shows_own_origin() const {
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri && is_own_origin(context_, uri);
}

ShellResult run_shell(ShellSetup setup, AppContext context) {
  // Unlike gtk_init, this returns false without a display instead of ending the program, so the
  // caller gets an error to report.
  if (!gtk_init_check(nullptr, nullptr)) return ShellError{"cannot open the display"};
  g_set_prgname(context.package.identifier.c_str());
  g_set_application_name(context.package.name.c_str());
  // The folders are worked out here because context is moved into the shell below.
  const ShellPlaces places{user_folder(g_get_user_data_dir(), context.package.identifier),
                           user_folder(g_get_user_cache_dir(), context.package.identifier)};
  bool restart = false;
  // This copy is taken before setup is moved away. It keeps the state alive past the shell, for
  // the opener reference that the shell's service captures and for end_app_work.
  const std::shared_ptr<AppState> state = setup.state;
  // A further signal while the window's work ends below is only noted, so that it cannot cut
  // the cleanup short; the wait there keeps its own bound.
  std::optional<platform::QuitSignals> held_until_the_work_ends(std::in_place, [] {});
  {
    const Opener& opener = state->opener;
    LinuxShell shell(std::move(setup), std::move(context), places,
                     {[&opener](const std::string& url) { return opener.open(url); }});
    shell.run();
    // The answer is read before the closing brace destroys the shell, and with it the window.
    restart = shell.restart_requested();
  }
  // The window is gone from the screen before anything is waited for.
  gdk_display_flush(gdk_display_get_default());
  // Bodies still running keep what they use and end in their own time; their tools end now,
  // and a drive test removes its files.
  end_app_work(*state);
  held_until_the_work_ends.reset();
  if (!restart) {
    platform::ignore_quit_signals();
    return 0;
  }
  // The old web view is gone and its storage written; the new process takes over this one. It
  // starts from the path the program was started from, which holds an installed update (the
  // process's own link still names the replaced file).
  // It raises its file limit itself, and gives its own programs the one it was started with.
  if (const auto files = child_file_limit()) setrlimit(RLIMIT_NOFILE, &*files);
  // On success execl does not return, so the line after it runs only on failure, with errno giving
  // the reason.
  execl(running_executable().c_str(), "pralix", static_cast<char*>(nullptr));
  return ShellError{std::string("restarting failed: ") + std::strerror(errno)};
}

}  // namespace pralix
