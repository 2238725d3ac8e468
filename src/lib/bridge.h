#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "lib/app_context.h"
#include "lib/bridge_call.h"
#include "lib/dispatch.h"
#include "lib/permissions.h"

namespace pralix {

// A shell facility answering one plugin command ("plugin:<plugin>|<command>").
using Facility = std::function<void(const nlohmann::json& args, Reply reply)>;
using FacilityTable = std::map<std::string, Facility, std::less<>>;

// What a bridge call can reach. The host owns all three for the life of its event loop.
struct BridgeTargets {
  const AppContext& context;
  const CommandTable& commands;
  const FacilityTable& facilities;
};

// One bridge message as the page's bridge object sends it: {key, cmd, args} or {key, cmd, bytes}.
struct BridgeMessage {
  std::string key;
  std::string command;
  CallBody body;
};
std::optional<BridgeMessage> parse_bridge_message(nlohmann::json message);

// The largest bridge message, as JSON text, that is read at all.
inline constexpr std::size_t kBridgeMessageLimitBytes = 16 * 1024 * 1024;
// The deepest nesting of arrays and objects in a bridge message (the message itself is 1).
inline constexpr int kBridgeNestingLimit = 64;

// The host's side of a call, from the message's JSON text. A text over the size limit or nested
// deeper than the nesting limit is refused before it is parsed, and a text that is not exactly
// one JSON value is malformed; then the key is checked, then that the calling page is the
// application's own, and only then is the call taken apart and routed. Every refusal rejects
// the reply with a text saying why.
void accept_bridge_message(const BridgeTargets& targets, std::string_view expected_key,
                           bool from_own_origin, std::string_view text, Reply reply);

// Routes a call that passed the host's checks: plugin calls through the permission check to
// their facility, every other name to the command dispatcher.
void handle_bridge_call(const BridgeTargets& targets, const Caller& caller, BridgeCall call);

// The facilities that need nothing of the window: the application's name and version.
FacilityTable app_facilities(const AppContext& context);

// The error text of a granted shell command that this shell does not provide.
std::string facility_not_provided(std::string_view command);

}  // namespace pralix
