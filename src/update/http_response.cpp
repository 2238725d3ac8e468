#include "update/http_response.h"

#include <algorithm>
#include <vector>

#include "util/strings.h"

namespace pralix {
namespace {

// A line of framing, a chunk's size line or one trailer field, is short; one past this is no
// framing at all.
constexpr std::size_t kLineLimit = 8192;
constexpr std::size_t kTrailerLimit = 65536;
// What a trailer field's line end counts, as sent ("\r\n").
constexpr std::size_t kLineEndBytes = 2;

// Any number of this many decimal digits fits in 64 bits; a longer one may not.
constexpr std::size_t kMaxDecimalDigits = 19;
// A chunk's size: at most 15 hexadecimal digits (below 2^60), which no download comes near.
constexpr std::size_t kMaxChunkSizeDigits = 15;

// The status line: "HTTP/1.", the minor version's digit and a space, then a three-digit status,
// then, after a space, the reason.
constexpr std::string_view kVersionPrefix = "HTTP/1.";
constexpr std::size_t kStatusAt = kVersionPrefix.size() + 2;
constexpr std::size_t kStatusDigits = 3;
constexpr std::size_t kStatusEnd = kStatusAt + kStatusDigits;
constexpr unsigned kLowestStatus = 100;
// Statuses that never have a body: the informational ones (below 200), No Content, Not Modified.
constexpr unsigned kFirstFinalStatus = 200;
constexpr unsigned kNoContent = 204;
constexpr unsigned kNotModified = 304;

bool is_space(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

// The characters of a field's name.
bool is_token(std::string_view text) {
  static constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           kMarks.find(c) != std::string_view::npos;
  });
}

// The lines of a head, each without its line end (a CR before the LF is optional).
std::vector<std::string_view> lines_of(std::string_view head) {
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    const std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    head.remove_prefix(end + 1);
  }
  return lines;
}

// The items of a comma-separated field value, trimmed, empty ones left out.
void add_items(std::string_view value, std::vector<std::string>& items) {
  while (true) {
    const std::size_t comma = value.find(',');
    const std::string_view item = trimmed(value.substr(0, comma));
    if (!item.empty()) items.emplace_back(item);
    if (comma == std::string_view::npos) return;
    value.remove_prefix(comma + 1);
  }
}

std::optional<std::uint64_t> decimal(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxDecimalDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (!is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + std::uint64_t(c - '0');
  }
  return value;
}

// "HTTP/1.x" and a three-digit status, then the reason, which may be empty.
std::optional<unsigned> status_of(std::string_view line) {
  if (line.size() < kStatusEnd || !line.starts_with(kVersionPrefix) ||
      !is_ascii_digit(line[kVersionPrefix.size()]) || line[kStatusAt - 1] != ' ' ||
      (line.size() > kStatusEnd && line[kStatusEnd] != ' ')) {
    return std::nullopt;
  }
  const auto status = decimal(line.substr(kStatusAt, kStatusDigits));
  if (!status || *status < kLowestStatus) return std::nullopt;
  return unsigned(*status);
}

std::optional<std::uint64_t> chunk_size(std::string_view line) {
  const std::size_t end = std::min(line.find(';'), line.size());
  const std::string_view digits = trimmed(line.substr(0, end));
  if (digits.empty() || digits.size() > kMaxChunkSizeDigits) return std::nullopt;
  std::uint64_t size = 0;
  for (const char c : digits) {
    const char l = char(c | 0x20);
    if (is_ascii_digit(c)) {
      size = size * 16 + std::uint64_t(c - '0');
    } else if (l >= 'a' && l <= 'f') {
      size = size * 16 + std::uint64_t(l - 'a' + 10);
    } else {
      return std::nullopt;
    }
  }
  return size;
}

}  // namespace

std::optional<std::size_t> response_head_end(std::string_view received) {
  for (std::size_t at = received.find('\n'); at != std::string_view::npos;
       at = received.find('\n', at + 1)) {
    if (at + 1 < received.size() && received[at + 1] == '\n') return at + 2;
    if (at + 2 < received.size() && received[at + 1] == '\r' && received[at + 2] == '\n') {
      return at + 3;
    }
  }
  return std::nullopt;
}

std::optional<ResponseHead> parse_response_head(std::string_view head) {
  std::vector<std::string_view> lines = lines_of(head);
  // The empty line that ends the head.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) return std::nullopt;
  const auto status = status_of(lines.front());
  if (!status) return std::nullopt;

  ResponseHead out{.status = *status};
  std::vector<std::string> codings, lengths;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t colon = line.find(':');
    // A field folded onto a second line is refused, as is a name with spaces in it.
    if (colon == std::string_view::npos || !is_token(line.substr(0, colon))) return std::nullopt;
    const std::string name = lower(line.substr(0, colon));
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (name == "transfer-encoding") {
      add_items(lower(value), codings);
    } else if (name == "content-length") {
      add_items(value, lengths);
    } else if (name == "location" && !out.location) {
      out.location = std::string(value);
    }
  }

  if (out.status < kFirstFinalStatus || out.status == kNoContent || out.status == kNotModified) {
    out.framing = BodyFraming::None;
  } else if (!codings.empty()) {
    // A coding listed after "chunked" leaves only the connection's end to end the body.
    out.framing = codings.back() == "chunked" ? BodyFraming::Chunked : BodyFraming::UntilClose;
  } else if (!lengths.empty()) {
    const auto length = decimal(lengths.front());
    if (!length || std::any_of(lengths.begin(), lengths.end(),
                               [&](const std::string& l) { return l != lengths.front(); })) {
      return std::nullopt;
    }
    out.framing = BodyFraming::Length;
    out.length = *length;
  }
  return out;
}

ChunkedBody::Step ChunkedBody::feed(
    std::span<const std::uint8_t> received,
    const std::function<void(std::span<const std::uint8_t>)>& data) {
  while (!received.empty()) {
    if (state_ == State::Done) return Step::Done;
    if (state_ == State::Malformed) return Step::Malformed;
    if (state_ == State::Data) {
      const std::size_t take = std::size_t(std::min<std::uint64_t>(remaining_, received.size()));
      data(received.first(take));
      received = received.subspan(take);
      remaining_ -= take;
      if (remaining_ == 0) state_ = State::DataEnd;
      continue;
    }
    const char c = char(received.front());
    received = received.subspan(1);
    if (c != '\n') {
      if (line_.size() == kLineLimit) {
        state_ = State::Malformed;
        return Step::Malformed;
      }
      line_ += c;
      continue;
    }
    if (line_.ends_with('\r')) line_.pop_back();
    line_ended();
    line_.clear();
  }
  if (state_ == State::Done) return Step::Done;
  return state_ == State::Malformed ? Step::Malformed : Step::More;
}

void ChunkedBody::line_ended() {
  switch (state_) {
    case State::Size: {
      const auto size = chunk_size(line_);
      if (!size) {
        state_ = State::Malformed;
      } else if (*size == 0) {
        state_ = State::Trailers;
      } else {
        remaining_ = *size;
        state_ = State::Data;
      }
      break;
    }
    case State::DataEnd:
      state_ = line_.empty() ? State::Size : State::Malformed;
      break;
    case State::Trailers:
      trailer_bytes_ += line_.size() + kLineEndBytes;
      if (line_.empty()) {
        state_ = State::Done;
      } else if (trailer_bytes_ > kTrailerLimit) {
        state_ = State::Malformed;
      }
      break;
    case State::Data:
    case State::Done:
    case State::Malformed:
      break;
  }
}

}  // namespace pralix
