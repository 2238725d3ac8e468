#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lib/dispatch.h"
#include "support/recording_reply.h"

namespace pralix::testing {

// Dispatches one call of an inline command; its answer must be given before dispatch returns.
inline RecordingReply::Answer call_inline(const CommandTable& table, std::string command,
                                          nlohmann::json body) {
  auto [call, reply] = make_call(std::move(command), std::move(body));
  EXPECT_TRUE(dispatch_command(table, call));
  EXPECT_EQ(reply->answers(), 1);
  return reply->wait(std::chrono::milliseconds(0)).value_or(RecordingReply::Answer{false, ""});
}

// Dispatches a command of any mode with an empty argument object and waits for its answer: the
// JSON text, or the error text after "error: ".
inline std::string call_command(const CommandTable& table, std::string command) {
  auto [call, reply] = make_call(std::move(command), nlohmann::json::object());
  EXPECT_TRUE(dispatch_command(table, call));
  const auto answer = reply->wait();
  if (!answer) return "error: no answer";
  return answer->ok ? answer->text : "error: " + answer->text;
}

}  // namespace pralix::testing
