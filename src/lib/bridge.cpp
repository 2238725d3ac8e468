/*
 * Takes the page's messages from raw text to an answer. accept_bridge_message checks size, shape,
 * key and origin before parse_bridge_message builds the call, and handle_bridge_call then sends it
 * to the command table or, for "plugin:" names, through the permission check to a facility. Each
 * refusal rejects the reply and returns at once.
 */
#include "lib/bridge.h"

#include "lib/bridge_key.h"
#include "util/json_writer.h"

namespace pralix {
namespace {

enum class TextShape { Fits, NestedTooDeeply, Malformed };

// Looks at the text without parsing it: a NUL byte (never part of JSON text, and the end of
// input to the parser) makes it malformed; brackets inside strings do not nest.
TextShape shape_of(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (c == '\0') return TextShape::Malformed;
    if (in_string) {
      // An escaped quote does not end the string: in "a\"[" the bracket is still text and adds no
      // depth.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // Depth equal to the limit still fits; one more is refused.
      if (++depth > kBridgeNestingLimit) return TextShape::NestedTooDeeply;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  // Says nothing of whether brackets balance or strings close; the parser refuses such text later.
  return TextShape::Fits;
}

// The pointer leads into the message and is good only while the message is neither moved nor
// changed.
const std::string* text_member(const nlohmann::json& message, const char* name) {
  const auto it = message.find(name);
  return it != message.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

std::optional<BridgeMessage> parse_bridge_message(nlohmann::json message) {
  if (!message.is_object()) return std::nullopt;
  const auto key = message.find("key");
  const auto command = message.find("cmd");
  if (key == message.end() || !key->is_string() || command == message.end() ||
      !command->is_string()) {
    return std::nullopt;
  }
  BridgeMessage out{key->get<std::string>(), command->get<std::string>(), nlohmann::json::object()};
  // "bytes" wins when "args" is present too. With neither, the body stays the empty object set
  // above.
  if (const auto bytes = message.find("bytes"); bytes != message.end()) {
    if (!bytes->is_array()) return std::nullopt;
    RawBytes raw;
    raw.bytes.reserve(bytes->size());
    for (const auto& b : *bytes) {
      // Reading as int64 also catches huge unsigned values: 18446744073709551615 turns into -1 and
      // is refused, as is 256.
      if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255) {
        return std::nullopt;
      }
      raw.bytes.push_back(std::uint8_t(b.get<std::int64_t>()));
    }
    out.body = std::move(raw);
  } else if (const auto args = message.find("args"); args != message.end()) {
    // Taken whatever its JSON type; reading the arguments later deals with a body that is not an
    // object.
    out.body = std::move(*args);
  }
  return out;
}

void accept_bridge_message(const BridgeTargets& targets, std::string_view expected_key,
                           bool from_own_origin, std::string_view text, Reply reply) {
  constexpr const char* kMalformed = "Refused: the bridge call is malformed";
  // Comes first, so an oversized text is neither scanned nor parsed.
  if (text.size() > kBridgeMessageLimitBytes) {
    return reply.reject("Refused: the bridge call is too large");
  }
  switch (shape_of(text)) {
    case TextShape::NestedTooDeeply:
      return reply.reject("Refused: the bridge call is nested too deeply");
    case TextShape::Malformed:
      return reply.reject(kMalformed);
    case TextShape::Fits:
      break;
  }
  // With exceptions off, bad text gives a discarded value, which is not an object and so is
  // refused as malformed below.
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  const std::string* key = message.is_object() ? text_member(message, "key") : nullptr;
  if (!key || !text_member(message, "cmd")) return reply.reject(kMalformed);
  // Uses the pointer into message, so it must stay ahead of the move into parse_bridge_message.
  if (!key_matches(expected_key, *key)) {
    return reply.reject("Refused: the bridge call carries no valid key");
  }
  if (!from_own_origin) return reply.reject("Refused: the page is not the application's own");
  std::optional<BridgeMessage> parsed = parse_bridge_message(std::move(message));
  if (!parsed) return reply.reject(kMalformed);
  handle_bridge_call(targets, {targets.context.window.label, true},
                     {std::move(parsed->command), std::move(parsed->body), std::move(reply)});
}

void handle_bridge_call(const BridgeTargets& targets, const Caller& caller, BridgeCall call) {
  if (!call.command.starts_with("plugin:")) {
    // A false result means that no command took the call, so the reply is still to be given here.
    if (!dispatch_command(targets.commands, call)) {
      call.reply.reject(command_not_found(call.command));
    }
    return;
  }
  static const nlohmann::json kNoArgs = nlohmann::json::object();
  const auto* json_args = std::get_if<nlohmann::json>(&call.body);
  // Refers into call.body, which stays in place while the reply is moved out, so the facility can
  // read it during its call; one that answers later needs its own copy.
  const nlohmann::json& args = json_args ? *json_args : kNoArgs;
  // A bytes payload is checked as if it had no arguments, so a forbidden command gets the
  // permission refusal and not the complaint about its payload.
  if (auto refusal = check_permission(targets.context.permissions, call.command, caller, args)) {
    return call.reply.reject(std::move(*refusal));
  }
  if (!json_args) return call.reply.reject(call.command + " takes a JSON argument object");
  const auto facility = targets.facilities.find(call.command);
  // Permission alone is not enough: a permitted command without an entry in the table is rejected
  // by name.
  if (facility == targets.facilities.end()) {
    return call.reply.reject(facility_not_provided(call.command));
  }
  facility->second(args, std::move(call.reply));
}

FacilityTable app_facilities(const AppContext& context) {
  FacilityTable table;
  // Both handlers capture copies of their text, so the table does not depend on the context's
  // lifetime.
  table["plugin:app|version"] = [version = context.package.version](const nlohmann::json&,
                                                                    Reply reply) {
    reply.resolve(to_json(version));
  };
  table["plugin:app|name"] = [name = context.package.name](const nlohmann::json&, Reply reply) {
    reply.resolve(to_json(name));
  };
  return table;
}

std::string facility_not_provided(std::string_view command) {
  return std::string(command) + " is not provided by this application";
}

}  // namespace pralix
