/*
 * Turns a JSON file into a map of answer lists, then steps through each list as calls come.
 * Entries are checked while reading, so stepping does no checks of its own. One bad entry throws
 * and no map is returned.
 */
#include "host/canned_answers.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace pralix::testing {
namespace {

CannedAnswer read_answer(const std::string& name, const nlohmann::json& given) {
  if (!given.is_object()) throw std::runtime_error(name + ": an answer is a JSON object");
  CannedAnswer answer;
  // "ok" wins when both members are present, and "error" is then ignored.
  if (given.contains("ok")) {
    answer.value = given["ok"];
  } else if (given.contains("error") && given["error"].is_string()) {
    if (!name.starts_with("plugin:")) {
      throw std::runtime_error(name + ": only shell plugin commands can answer an error");
    }
    answer.ok = false;
    answer.error = given["error"];
  } else {
    throw std::runtime_error(name + ": needs \"ok\" or \"error\"");
  }
  if (given.contains("events")) {
    if (!name.starts_with("plugin:")) {
      throw std::runtime_error(name + ": only shell plugin commands can send events");
    }
    const auto& events = given["events"];
    // Exactly one member, since only the first is read below.
    if (!events.is_object() || events.size() != 1 || !events.begin()->is_array()) {
      throw std::runtime_error(name + ": \"events\" names one argument with a list");
    }
    answer.channel_argument = events.begin().key();
    answer.events = events.begin()->get<std::vector<nlohmann::json>>();
  }
  return answer;
}

}  // namespace

const CannedAnswer& CannedTurns::next() {
  // The index is held at the last answer: with two answers, three calls use 0, 1 and 1.
  const CannedAnswer& answer = answers_[std::min(given_, answers_.size() - 1)];
  if (given_ < answers_.size()) ++given_;
  return answer;
}

CannedAnswers read_canned_answers(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  // With exceptions off, a syntax error yields a discarded value, which fails the object check
  // below.
  const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
  if (!file.is_object()) throw std::runtime_error(path + " is not a JSON object");
  CannedAnswers answers;
  for (const auto& [name, given] : file.items()) {
    std::vector<CannedAnswer> turns;
    if (given.is_array()) {
      // next() computes size() - 1, which would wrap around for an empty list.
      if (given.empty()) throw std::runtime_error(name + ": the list of answers is empty");
      for (const auto& one : given) turns.push_back(read_answer(name, one));
    } else {
      turns.push_back(read_answer(name, given));
    }
    answers.emplace(name, CannedTurns(std::move(turns)));
  }
  return answers;
}

}  // namespace pralix::testing
