#pragma once

// The GTK + WebKitGTK shell behind run_shell. Exposed for the window tests, which drive a shell
// in their own process; the program itself only calls run_shell.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lib/bridge.h"
#include "lib/shell.h"
#include "platform/main_thread.h"
#include "platform/quit_signals.h"

namespace pralix {

struct ShellPlaces {
  std::string data_dir;  // website data (local storage) that must survive a restart
  std::string cache_dir;
};

struct ShellServices {
  // Opens an address with the desktop's default handler; false when nothing took it.
  std::function<bool(const std::string& url)> open_url;
};

class LinuxShell {
 public:
  LinuxShell(ShellSetup setup, AppContext context, ShellPlaces places, ShellServices services);
  ~LinuxShell();
  LinuxShell(const LinuxShell&) = delete;
  LinuxShell& operator=(const LinuxShell&) = delete;

  // Runs the main loop until the window closes, SIGINT or SIGTERM arrives, or the page asks for
  // a restart.
  void run();
  bool finished() const { return finished_; }
  bool restart_requested() const { return restart_requested_; }

  GtkWindow* window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }
  const AppContext& context() const { return context_; }

  // Sends one message to the page's channel `channel`; callable from any thread. Messages of
  // one channel arrive in the order sent.
  void send_channel_message(std::uint64_t channel, std::string json_text);

 private:
  void build_web_view();
  void build_window();
  void add_facilities();    // the shell's own facilities, beside the application's
  void connect_bridge();    // the script message handler of the page's bridge object
  void connect_policies();  // navigation, new windows and permission requests
  gboolean on_script_message(JSCValue* message, WebKitScriptMessageReply* reply);
  gboolean on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  gboolean on_permission_request(WebKitPermissionRequest* request);
  void finish(bool restart);
  bool shows_own_origin() const;

  ShellSetup setup_;
  AppContext context_;
  ShellPlaces places_;
  ShellServices services_;
  FacilityTable facilities_;

  WebKitWebsiteDataManager* data_manager_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWindow* window_ = nullptr;
  GMainLoop* loop_ = nullptr;
  bool fullscreen_ = false;
  bool finished_ = false;
  bool restart_requested_ = false;
  std::shared_ptr<bool> alive_;  // watched through weak pointers by work posted from other threads
  platform::QuitSignals quit_signals_;  // SIGINT and SIGTERM quit the loop
};

}  // namespace pralix
