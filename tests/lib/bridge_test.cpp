/*
 * Sends message texts through accept_bridge_message and checks the one answer that comes back. The
 * cases pin the order of the gates: size and nesting first, then the shape of the message, the key
 * and the page's origin. What passes goes to the command table, or, for names starting with
 * "plugin:", to a permission check and then the facility table. The fixture holds both tables and
 * a recorder for opened addresses, so a test can also see what a refused call did not reach.
 */
#include "lib/bridge.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/fixture_assets.h"
#include "support/recording_reply.h"

namespace pralix {
namespace {

using nlohmann::json;
using testing::RecordingReply;

constexpr std::string_view kKey = "HelloWorldHelloWorld";

// Holds a small command table with one inline and one pooled command beside the application's own
// facilities. context_ must stay declared before facilities_, because members are initialised in
// declaration order and app_facilities reads the context.
class Bridge : public ::testing::Test {
 protected:
  Bridge()
      : context_(testing::fixture_context()),
        commands_({{"open_system",
                    Mode::Inline,
                    {{"target", ArgKind::Text}},
                    [](const Args& a) { return json(a.text(0) == "security").dump(); },
                    "false"},
                   {"usb_verify_start",
                    Mode::TaskPool,
                    {{"mount", ArgKind::Text}, {"maxGb", ArgKind::U64}},
                    [](const Args&) { return std::string("true"); },
                    "false"}}),
        facilities_(app_facilities(context_)) {
    // Takes the place of the real opener: it notes the address and answers null, so no address is
    // opened and opened_ shows which calls got past the permission check.
    facilities_["plugin:opener|open_url"] = [this](const json& args, Reply reply) {
      opened_.push_back(args.at("url").get<std::string>());
      reply.resolve("null");
    };
  }

  RecordingReply::Answer send(const json& message, bool own_origin = true) {
    return send_text(message.dump(), own_origin);
  }

  // Takes raw text so that tests can send what json::dump would not produce, such as trailing
  // bytes or cut-off messages. The recorder is shared with the Reply, because a pooled command may
  // answer from another thread after accept_bridge_message returns.
  RecordingReply::Answer send_text(std::string_view text, bool own_origin = true) {
    auto recorder = std::make_shared<RecordingReply>();
    accept_bridge_message({context_, commands_, facilities_}, kKey, own_origin, text,
                          Reply(recorder));
    auto answer = recorder->wait();
    EXPECT_TRUE(answer) << text.substr(0, 200);
    EXPECT_EQ(recorder->answers(), 1);
    // If no answer came, a failed placeholder is returned instead of reading an empty optional, so
    // the remaining cases of the table still run.
    return answer.value_or(RecordingReply::Answer{false, "no answer"});
  }

  // Leaving out args sends an empty object, which is not the same message as one with no "args"
  // member; tests for the latter build their json by hand.
  static json call(std::string_view command, json args = json::object()) {
    return {{"key", kKey}, {"cmd", command}, {"args", std::move(args)}};
  }

  AppContext context_;
  CommandTable commands_;
  FacilityTable facilities_;
  std::vector<std::string> opened_;
};

TEST_F(Bridge, OnlyCallsWithTheKeyFromTheOwnOriginGetThrough) {
  struct Case {
    json message;
    bool own_origin;
    std::string error;
  };
  // Differs from kKey in the last character only, so a comparison that stops early would let it
  // through.
  json wrong_key = call("open_system", {{"target", "security"}});
  wrong_key["key"] = "HelloWorldHelloWorle";
  json no_key = call("open_system", {{"target", "security"}});
  no_key.erase("key");
  // A missing key counts as a malformed message, while a wrong one gets its own error. 256 is
  // refused because an entry of "bytes" must fit in one byte. A wrong key from a foreign origin
  // reports the key, which fixes the order of those two checks.
  const Case cases[] = {
      {wrong_key, true, "Refused: the bridge call carries no valid key"},
      {no_key, true, "Refused: the bridge call is malformed"},
      {json{{"key", kKey}}, true, "Refused: the bridge call is malformed"},
      {json{{"key", kKey}, {"cmd", 7}}, true, "Refused: the bridge call is malformed"},
      {json::array({kKey, "open_system"}), true, "Refused: the bridge call is malformed"},
      {json{{"key", kKey}, {"cmd", "x"}, {"bytes", {1, 256}}}, true,
       "Refused: the bridge call is malformed"},
      {call("open_system", {{"target", "security"}}), false,
       "Refused: the page is not the application's own"},
      {wrong_key, false, "Refused: the bridge call carries no valid key"},
  };
  for (const Case& c : cases) {
    const auto answer = send(c.message, c.own_origin);
    EXPECT_FALSE(answer.ok) << c.message.dump();
    EXPECT_EQ(answer.text, c.error) << c.message.dump();
  }
  // The same command succeeds once key and origin are right, so the refusals above came from the
  // gate and not from the command.
  EXPECT_EQ(send(call("open_system", {{"target", "security"}})).text, "true");
}

// `value` inside `levels` nested arrays.
std::string nested(int levels, std::string_view value) {
  return std::string(size_t(levels), '[') + std::string(value) + std::string(size_t(levels), ']');
}

// Limits hold before anything is parsed or copied, whatever the key; a refused call leaves the
// bridge as it was.
TEST_F(Bridge, RefusesOversizedDeepOrTrailingTextsBeforeParsing) {
  const std::string key = "\"" + std::string(kKey) + "\"";
  // Puts `extra` in as the value of an argument the command does not use, so a case can vary size,
  // depth or key and a message that gets through still answers "true".
  const auto with_extra = [&](std::string_view extra, std::string_view call_key) {
    return R"({"key":)" + std::string(call_key) +
           R"(,"cmd":"open_system","args":{"target":"security","x":)" + std::string(extra) + "}}";
  };
  const std::string valid = with_extra("1", key);
  // The message is one level and its arguments a second: 62 arrays inside reach the limit.
  const std::string padding_at_limit(kBridgeMessageLimitBytes - with_extra(R"("")", key).size(),
                                     'p');
  struct Case {
    std::string text;
    std::optional<std::string> refusal;  // none: answered as a normal call
  };
  // 62 arrays plus the two outer levels make 64, which passes; 63 make 65, which does not.
  // Brackets inside a string do not count, and the escaped quote there must not end the string for
  // the depth scan. The padded text is exactly kBridgeMessageLimitBytes long, and one more p is
  // too large. Oversized or deep texts with a wrong key still report size or depth, so those
  // checks come before the key. After the message only white space may follow; a NUL byte is
  // refused like other text.
  const Case cases[] = {
      {with_extra(nested(62, "1"), key), std::nullopt},
      {with_extra(nested(63, "1"), key), "Refused: the bridge call is nested too deeply"},
      {with_extra(nested(6000, "1"), key), "Refused: the bridge call is nested too deeply"},
      {with_extra(nested(6000, "1"), R"("wrong")"),
       "Refused: the bridge call is nested too deeply"},
      {nested(6000, ""), "Refused: the bridge call is nested too deeply"},
      {with_extra(R"("[[{{)" + std::string(100, '[') + R"(\"[[")", key), std::nullopt},
      {with_extra("\"" + padding_at_limit + "\"", key), std::nullopt},
      {with_extra("\"" + padding_at_limit + "p\"", key), "Refused: the bridge call is too large"},
      {with_extra("\"" + padding_at_limit + "p\"", R"("HelloWorldHelloWorle")"),
       "Refused: the bridge call is too large"},
      {valid + " \n", std::nullopt},
      {valid + std::string(1, '\0'), "Refused: the bridge call is malformed"},
      {valid + std::string(1, '\0') + "more", "Refused: the bridge call is malformed"},
      {valid + "more", "Refused: the bridge call is malformed"},
      {valid + "{}", "Refused: the bridge call is malformed"},
      {valid.substr(0, valid.size() - 1), "Refused: the bridge call is malformed"},
      {with_extra(std::string("\"a") + '\0' + "b\"", key), "Refused: the bridge call is malformed"},
      {"", "Refused: the bridge call is malformed"},
  };
  for (const Case& c : cases) {
    const auto answer = send_text(c.text);
    EXPECT_EQ(answer.ok, !c.refusal) << c.text.substr(0, 120);
    EXPECT_EQ(answer.text, c.refusal.value_or("true")) << c.text.substr(0, 120);
  }
}

TEST_F(Bridge, OwnCommandsGoToTheDispatcher) {
  struct Case {
    json message;
    bool ok;
    std::string text;
  };
  // Unknown arguments such as x are ignored, but -1 does not fit an unsigned argument. A message
  // without args is read as having an empty object, so it fails on the missing target, while a
  // bytes payload gets a different error. Names are case-sensitive, and "plugin" without the colon
  // is looked up as an ordinary command.
  const Case cases[] = {
      {call("open_system", {{"target", "security"}, {"x", 1}}), true, "true"},
      {call("usb_verify_start", {{"mount", "/Volumes/USB"}, {"maxGb", 0u}}), true, "true"},
      {call("usb_verify_start", {{"mount", "/Volumes/USB"}, {"maxGb", -1}}), false,
       "invalid args `maxGb` for command `usb_verify_start`: invalid value: integer `-1`, "
       "expected u64"},
      {json{{"key", kKey}, {"cmd", "open_system"}}, false,
       "invalid args `target` for command `open_system`: command open_system missing required "
       "key target"},
      {json{{"key", kKey}, {"cmd", "open_system"}, {"bytes", {1, 2, 3}}}, false,
       "invalid args `target` for command `open_system`: command open_system expected a value "
       "for key target but the IPC call used a bytes payload"},
      {call("Open_system"), false, "Command Open_system not found"},
      {call("plugin"), false, "Command plugin not found"},
  };
  for (const Case& c : cases) {
    const auto answer = send(c.message);
    EXPECT_EQ(answer.ok, c.ok) << c.message.dump();
    EXPECT_EQ(answer.text, c.text) << c.message.dump();
  }
}

TEST_F(Bridge, PluginCallsPassThePermissionCheckFirst) {
  struct Case {
    json message;
    bool ok;
    std::string text;
  };
  // Two refusals look alike but come from different stages: "not allowed" is the permission check,
  // and "not provided" means the call was permitted but has no facility behind it. The file:
  // address is refused by its scheme although the open_url command itself is granted.
  const Case cases[] = {
      {call("plugin:app|version"), true, "\"0.3.3\""},
      {call("plugin:app|name"), true, "\"Pralix\""},
      {call("plugin:opener|open_url", {{"url", "https://example.com/w?s=1"}}), true, "null"},
      {call("plugin:opener|open_url", {{"url", "sms:+84123?body=x"}}), true, "null"},
      {call("plugin:opener|open_url", {{"url", "file:///etc/passwd"}}), false,
       "Not allowed to open url file:///etc/passwd"},
      {call("plugin:process|exit"), false, "plugin:process|exit not allowed on window main"},
      {call("plugin:window|close"), false, "plugin:window|close not allowed on window main"},
      {call("plugin:opener|reveal_item_in_dir", {{"path", "/etc"}}), false,
       "plugin:opener|reveal_item_in_dir is not provided by this application"},
      {call("plugin:menu|new"), false, "plugin:menu|new is not provided by this application"},
      {json{{"key", kKey}, {"cmd", "plugin:app|version"}, {"bytes", json::array()}}, false,
       "plugin:app|version takes a JSON argument object"},
  };
  for (const Case& c : cases) {
    const auto answer = send(c.message);
    EXPECT_EQ(answer.ok, c.ok) << c.message.dump();
    EXPECT_EQ(answer.text, c.text) << c.message.dump();
  }
  // Only the two permitted addresses arrived, in order and unchanged, so the refused file: address
  // never reached the facility.
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://example.com/w?s=1", "sms:+84123?body=x"}));
}

// The parser checks shape only: it hands on the key "k" unjudged, and comparing it is left to the
// caller. The body holds either json or RawBytes, and std::get throws if it holds the other one.
TEST(BridgeMessage, ReadsArgumentsOrBytes) {
  const auto with_args = parse_bridge_message(
      json{{"key", "k"}, {"cmd", "save_to_downloads"}, {"args", {{"name", "a.csv"}}}});
  ASSERT_TRUE(with_args);
  EXPECT_EQ(with_args->key, "k");
  EXPECT_EQ(with_args->command, "save_to_downloads");
  EXPECT_EQ(std::get<json>(with_args->body), (json{{"name", "a.csv"}}));

  const auto without_args = parse_bridge_message(json{{"key", "k"}, {"cmd", "live_stats"}});
  ASSERT_TRUE(without_args);
  EXPECT_EQ(std::get<json>(without_args->body), json::object());

  // 0 and 255 are the two ends of the byte range; 256 is refused as malformed in the gate test
  // above.
  const auto with_bytes =
      parse_bridge_message(json{{"key", "k"}, {"cmd", "c"}, {"bytes", {0, 255}}});
  ASSERT_TRUE(with_bytes);
  EXPECT_EQ(std::get<RawBytes>(with_bytes->body).bytes, (std::vector<std::uint8_t>{0, 255}));
}

}  // namespace
}  // namespace pralix
