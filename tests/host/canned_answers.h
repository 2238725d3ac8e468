#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pralix::testing {

// A fixed answer for one command or shell plugin command, read from the host's --canned file:
//   {"<name>": <answer> | [<answer>, ...]}
//   <answer>: {"ok": <value>} | {"error": "<text>"},  optionally "events": {"<argument>": [...]}
// A list gives its answers in turn, one per call, and keeps giving the last one, so a poll can
// see a change. "events" sends each message, in order, to the channel whose id the call passes
// in that argument, before the answer. Only shell plugin commands may answer an error or send
// events.
struct CannedAnswer {
  bool ok = true;
  nlohmann::json value;  // the answer when ok
  std::string error;     // the rejection otherwise
  std::string channel_argument;
  std::vector<nlohmann::json> events;
};

// The answers of one name, given in turn.
class CannedTurns {
 public:
  explicit CannedTurns(std::vector<CannedAnswer> answers) : answers_(std::move(answers)) {}
  // The answer of the next call: the following one of the list, or its last once all were given.
  const CannedAnswer& next();
  const CannedAnswer& first() const { return answers_.front(); }

 private:
  std::vector<CannedAnswer> answers_;  // never empty
  std::size_t given_ = 0;
};

using CannedAnswers = std::map<std::string, CannedTurns>;

// Reads the file; throws std::runtime_error with the reason when it is malformed.
CannedAnswers read_canned_answers(const std::string& path);

}  // namespace pralix::testing
