#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lib/dispatch.h"
#include "support/recording_reply.h"

namespace pralix::testing {

// Dispatches `name` with an empty argument object and waits for its answer: the JSON text, or
// the error text prefixed with "error: ".
inline std::string call_command(const CommandTable& table, const std::string& name) {
  auto [call, reply] = make_call(name, nlohmann::json::object());
  EXPECT_TRUE(dispatch_command(table, call)) << name;
  const auto answer = reply->wait();
  if (!answer) return "error: no answer";
  return answer->ok ? answer->text : "error: " + answer->text;
}

}  // namespace pralix::testing
