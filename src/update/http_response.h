#pragma once

// The parts of an HTTP/1.1 response that a download reads, apart from the connection: the
// response's head, and where a chunked body ends. A body counts as whole only when its framing
// says so.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pralix {

// How the end of a response's body is known.
enum class BodyFraming {
  None,        // the status has no body (1xx, 204, 304)
  Length,      // the announced Content-Length
  Chunked,     // the final, empty chunk
  UntilClose,  // only the connection's end, which never shows that the body is whole
};

struct ResponseHead {
  unsigned status = 0;
  BodyFraming framing = BodyFraming::UntilClose;
  std::uint64_t length = 0;             // with BodyFraming::Length
  std::optional<std::string> location;  // the Location field, as sent
};

// Where a head ends in the bytes received so far: just past its empty line. Nothing while it has
// not ended.
std::optional<std::size_t> response_head_end(std::string_view received);

// Reads a head: the status line and the header fields, up to and with its empty line. Nothing
// when it is not an HTTP/1.x response head, when its lengths disagree or when a field is folded.
std::optional<ResponseHead> parse_response_head(std::string_view head);

// Takes a chunked body apart as its bytes arrive, in pieces of any size.
class ChunkedBody {
 public:
  enum class Step {
    More,       // the body goes on
    Done,       // the final chunk and the trailer fields have come; later bytes are not its own
    Malformed,  // not chunked framing
  };

  // Hands each run of the body's own bytes in `received` to `data`, in order.
  Step feed(std::span<const std::uint8_t> received,
            const std::function<void(std::span<const std::uint8_t>)>& data);

 private:
  enum class State { Size, Data, DataEnd, Trailers, Done, Malformed };
  void line_ended();

  State state_ = State::Size;
  std::string line_;             // the framing line read so far, without its line end
  std::uint64_t remaining_ = 0;  // of the chunk being read
  std::size_t trailer_bytes_ = 0;
};

}  // namespace pralix
