#include "shell/shell_linux.h"

namespace pralix {
namespace {

WebKitNavigationAction* action_of(WebKitPolicyDecision* decision) {
  return webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

}  // namespace

// The view stays on the application's own origin, in every frame. An address of another origin
// that the user asked for goes to the desktop's default handler when the opener's scope
// allows it; anything else is refused. No new window is ever opened.
gboolean LinuxShell::on_decide_policy(WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  WebKitNavigationAction* action = action_of(decision);
  const std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_own_origin(context_, url)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  const bool allowed =
      !check_permission(context_.permissions, "plugin:opener|open_url",
                        {context_.window.label, true}, nlohmann::json{{"url", url}});
  if (allowed && webkit_navigation_action_is_user_gesture(action)) services_.open_url(url);
  return TRUE;
}

// Camera and microphone for the application's own page; every other request is denied.
gboolean LinuxShell::on_permission_request(WebKitPermissionRequest* request) {
  const bool capture = WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) &&
                       !webkit_user_media_permission_is_for_display_device(
                           WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
  if (capture && shows_own_origin()) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

void LinuxShell::connect_policies() {
  g_signal_connect(view_, "decide-policy",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer data) {
                     return static_cast<LinuxShell*>(data)->on_decide_policy(decision, type);
                   }),
                   this);
  g_signal_connect(view_, "permission-request",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
                     return static_cast<LinuxShell*>(data)->on_permission_request(request);
                   }),
                   this);
  g_signal_connect(view_, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) {
                     return static_cast<GtkWidget*>(nullptr);
                   }),
                   nullptr);
}

}  // namespace pralix
