#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pralix::testing {

// A fixed answer for one command or shell plugin command, read from the host's --canned file:
//   {"<name>": {"ok": <value>} | {"error": "<text>"},  "events": {"<argument>": [<message>...]}}
// "events" sends each message, in order, to the channel whose id the call passes in that
// argument, before the answer. Only shell plugin commands may answer an error or send events.
struct CannedAnswer {
  bool ok = true;
  nlohmann::json value;  // the answer when ok
  std::string error;     // the rejection otherwise
  std::string channel_argument;
  std::vector<nlohmann::json> events;
};

using CannedAnswers = std::map<std::string, CannedAnswer>;

// Reads the file; throws std::runtime_error with the reason when it is malformed.
CannedAnswers read_canned_answers(const std::string& path);

}  // namespace pralix::testing
