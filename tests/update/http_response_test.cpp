/*
 * Checks the parsing of an HTTP response in its three stages: finding where the head ends, reading
 * the status and fields out of it, and unpacking a chunked body. The head tests pass whole strings
 * and compare the framing, length and redirect target. The chunked tests feed the same body in
 * pieces of several sizes, because a result must not depend on how the network splits the bytes.
 * Refusals show as an empty optional for a head and as `Malformed` for a body.
 */
#include "update/http_response.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pralix {
namespace {

// The field lines must bring their own line ends; only the empty line that closes the head is
// added here. No fields at all still gives a complete head.
std::optional<ResponseHead> head_of(std::string fields, std::string status = "HTTP/1.1 200 OK") {
  return parse_response_head(status + "\r\n" + fields + "\r\n");
}

TEST(ResponseHead, TellsHowTheBodyEnds) {
  // Rows that leave out the length expect 0, and that includes the one where a Content-Length of
  // 99 stands beside chunked. The 19-digit length is below the largest 64-bit value,
  // 18446744073709551615, so it has to come through exactly.
  const struct {
    const char* label;
    std::string fields;
    BodyFraming framing;
    std::uint64_t length = 0;
  } cases[] = {
      {"a length", "Content-Length: 12\r\n", BodyFraming::Length, 12},
      {"a length of 0", "Content-Length: 0\r\n", BodyFraming::Length, 0},
      {"a length of 19 digits", "Content-Length: 9999999999999999999\r\n", BodyFraming::Length,
       9999999999999999999u},
      {"the same length twice", "Content-Length: 7, 7\r\nContent-Length: 7\r\n",
       BodyFraming::Length, 7},
      {"names in any letter case", "content-LENGTH:3\r\n", BodyFraming::Length, 3},
      {"chunked", "Transfer-Encoding: chunked\r\n", BodyFraming::Chunked},
      {"chunked last of two codings", "Transfer-Encoding: gzip, Chunked\r\n", BodyFraming::Chunked},
      {"chunked, beside a length it overrides",
       "Content-Length: 99\r\nTransfer-Encoding: chunked\r\n", BodyFraming::Chunked},
      {"a coding after chunked", "Transfer-Encoding: chunked, gzip\r\n", BodyFraming::UntilClose},
      {"neither", "Content-Type: application/json\r\n", BodyFraming::UntilClose},
  };
  for (const auto& c : cases) {
    const auto head = head_of(c.fields);
    ASSERT_TRUE(head) << c.label;
    EXPECT_EQ(head->status, 200u) << c.label;
    EXPECT_EQ(head->framing, c.framing) << c.label;
    EXPECT_EQ(head->length, c.length) << c.label;
  }
}

TEST(ResponseHead, StatusesWithoutABodyAndRedirects) {
  // These statuses have no body by the HTTP rules, so the Content-Length of 10 must not make a
  // reader wait for ten bytes.
  for (const char* status :
       {"HTTP/1.1 204 No Content", "HTTP/1.1 304 Not Modified", "HTTP/1.1 100 Continue"}) {
    const auto head = head_of("Content-Length: 10\r\n", status);
    ASSERT_TRUE(head) << status;
    EXPECT_EQ(head->framing, BodyFraming::None) << status;
  }
  // One head covers several liberties: version 1.0, no reason phrase, bare line feeds and a
  // repeated Location, of which the first counts.
  const auto moved = parse_response_head(
      "HTTP/1.0 302\nLocation: /next?a=1\nLocation: /other\nContent-Length: 0\n\n");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->status, 302u);
  EXPECT_EQ(moved->location, "/next?a=1");
  EXPECT_EQ(head_of("")->location, std::nullopt);
}

TEST(ResponseHead, RefusesWhatIsNoHttpResponseHead) {
  // The length of twenty nines does not fit into 64 bits and must be refused rather than wrapped
  // around. Two different lengths are refused as well, while the test above accepts equal ones.
  const struct {
    const char* label;
    std::string head;
  } cases[] = {
      {"another protocol", "ICY 200 OK\r\n\r\n"},
      {"another version", "HTTP/2 200 OK\r\n\r\n"},
      {"a short status", "HTTP/1.1 20 OK\r\n\r\n"},
      {"a status with a letter", "HTTP/1.1 2x0 OK\r\n\r\n"},
      {"no space after the status", "HTTP/1.1 200OK\r\n\r\n"},
      {"a minor version that is no digit", "HTTP/1.x 200 OK\r\n\r\n"},
      {"no space after the version", "HTTP/1.1_200 OK\r\n\r\n"},
      {"a status below 100", "HTTP/1.1 099 Low\r\n\r\n"},
      {"nothing", ""},
      {"a length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n"},
      {"a negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n"},
      {"a length past 64 bits", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n"},
      {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n"},
      {"a folded field", "HTTP/1.1 200 OK\r\nX-Note: a\r\n b\r\n\r\n"},
      {"a line without a colon", "HTTP/1.1 200 OK\r\nContent-Length 5\r\n\r\n"},
      {"a name with a space", "HTTP/1.1 200 OK\r\nContent Length: 5\r\n\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_response_head(c.head), std::nullopt) << c.label;
}

TEST(ResponseHead, EndsAtItsEmptyLine) {
  // The result is the offset just past the empty line, where the body starts: 17 bytes of status
  // line, 6 of field and 2 of empty line make 25. Bare line feeds save three bytes, hence 22
  // below.
  EXPECT_EQ(response_head_end("HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody"), 25u);
  EXPECT_EQ(response_head_end("HTTP/1.1 200 OK\nA: b\n\nbody"), 22u);
  EXPECT_EQ(response_head_end("HTTP/1.1 200 OK\r\nA: b\r\n"), std::nullopt);
  // A lone carriage return does not close the head yet, as its line feed may come with the next
  // read.
  EXPECT_EQ(response_head_end("HTTP/1.1 200 OK\r\nA: b\r\n\r"), std::nullopt);
}

// The last step reported, and the data handed out up to then, joined together.
struct Fed {
  ChunkedBody::Step step;
  std::string data;
};

// Feeds `body` in pieces of `piece` bytes, as long as the body goes on.
Fed feed(const std::string& body, std::size_t piece) {
  ChunkedBody chunked;
  Fed out{ChunkedBody::Step::More, ""};
  // `piece` must be above 0 or the loop would not advance. It stops at the first step other than
  // `More`, so with small pieces the bytes after the end are not fed at all.
  for (std::size_t at = 0; at < body.size() && out.step == ChunkedBody::Step::More; at += piece) {
    const std::string part = body.substr(at, piece);
    // The callback copies what it gets, because the spans may point into `part`, which is gone
    // after this round.
    out.step = chunked.feed(
        std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()),
        [&](std::span<const std::uint8_t> bytes) { out.data.append(bytes.begin(), bytes.end()); });
  }
  return out;
}

TEST(ChunkedBody, IsWholeOnlyWithItsFinalChunk) {
  using Step = ChunkedBody::Step;
  // Sizes are hexadecimal, so "A" announces ten bytes. Data that came before a fault is still
  // expected: in "3\r\nabcd" the three bytes are handed out and the d, standing where the line end
  // belongs, makes the body malformed. Fifteen digits are accepted and sixteen refused, although
  // 1000000000000000 would fit into 64 bits, so the limit goes by digits.
  const struct {
    const char* label;
    std::string body;
    Step step;
    std::string data;
  } cases[] = {
      {"two chunks and the final one", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", Step::Done,
       "hello world"},
      {"bare line ends", "5\nhello\n0\n\n", Step::Done, "hello"},
      {"extensions and upper-case digits", "A;name=\"v\"\r\n0123456789\r\n0;last\r\n\r\n",
       Step::Done, "0123456789"},
      {"trailer fields", "3\r\nabc\r\n0\r\nX-Sum: 1\r\nX-More: 2\r\n\r\n", Step::Done, "abc"},
      {"bytes after its end", "3\r\nabc\r\n0\r\n\r\nHTTP/1.1 200 OK\r\n", Step::Done, "abc"},
      {"cut after a whole chunk", "5\r\nhello\r\n", Step::More, "hello"},
      {"cut before the chunk's line end", "5\r\nhello", Step::More, "hello"},
      {"cut inside a chunk", "5\r\nhel", Step::More, "hel"},
      {"cut after the final chunk's size line", "5\r\nhello\r\n0\r\n", Step::More, "hello"},
      {"cut among the trailer fields", "0\r\nX-Sum: 1\r\n", Step::More, ""},
      {"a size that is no number", "5\r\nhello\r\nzz\r\n", Step::Malformed, "hello"},
      {"an empty size line", "\r\n", Step::Malformed, ""},
      {"a chunk longer than its size", "3\r\nabcd\r\n0\r\n\r\n", Step::Malformed, "abc"},
      {"a size of 15 digits", "fffffffffffffff\r\nab", Step::More, "ab"},
      {"a size of 16 digits", "1000000000000000\r\n", Step::Malformed, ""},
      {"a size line past 8 KiB", "1" + std::string(9000, ' '), Step::Malformed, ""},
  };
  for (const auto& c : cases) {
    // Single bytes put a split at every position, fours cut across line ends and sizes, and the
    // full size is one feed. No body in the table is empty, so the last piece size is not 0.
    for (const std::size_t piece : {std::size_t(1), std::size_t(4), c.body.size()}) {
      const Fed fed = feed(c.body, piece);
      EXPECT_EQ(fed.step, c.step) << c.label << ", pieces of " << piece;
      EXPECT_EQ(fed.data, c.data) << c.label << ", pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace pralix
