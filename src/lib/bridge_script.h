#pragma once

#include <string>
#include <string_view>

namespace pralix {

// How the page's bridge object reaches its host.
enum class BridgeTransport {
  // The web view's script message handler "pralix", which takes the message's JSON text and
  // answers the JSON text of {ok, value} or {ok, error}; channel messages arrive as calls of
  // window.__PRALIX__.__deliver(id, message).
  MessageHandler,
  // HTTP on the page's own origin: POST /__pralix/invoke answers 200 with the JSON value or
  // another status with the error text; POST /__pralix/channel streams one JSON line
  // {id, message} per channel message.
  Http,
};

inline constexpr std::string_view kInvokePath = "/__pralix/invoke";
inline constexpr std::string_view kChannelPath = "/__pralix/channel";

// The script, run before any page script, that installs window.__PRALIX__ with `invoke` and
// `channel`, carrying the key.
std::string bridge_script(std::string_view key, BridgeTransport transport);

// The opener's script: target "_blank" links (or Ctrl/Shift clicks) to web, mail and telephone
// addresses open with the system's default handler instead of in the window.
std::string opener_script();

}  // namespace pralix
