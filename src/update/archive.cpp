#include "update/archive.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pralix {
namespace {

constexpr std::size_t kBlock = 512;
// Room in the tar for headers, folders and attributes beside the program.
constexpr std::size_t kHeaderRoom = std::size_t(1) << 20;
constexpr std::size_t kMaxAttributes = std::size_t(64) << 10;
constexpr std::size_t kInflateWindow = std::size_t(64) << 10;

using Step = std::optional<UpdateError>;

// The fields of a tar header that are read: where each begins and how many bytes it has.
struct HeaderField {
  std::size_t at;
  std::size_t width;
};
constexpr HeaderField kNameField{0, 100};
constexpr HeaderField kModeField{100, 8};
constexpr HeaderField kSizeField{124, 12};
constexpr HeaderField kChecksumField{148, 8};
constexpr std::size_t kTypeAt = 156;
constexpr HeaderField kMagicField{257, 6};
constexpr HeaderField kPrefixField{345, 155};

UpdateError bad_archive(std::string_view why) {
  return UpdateError{"the update archive is not usable: " + std::string(why)};
}

UpdateError too_large() {
  return bad_archive("it unpacks to more than the largest program allowed");
}

// A NUL-terminated (or full-width) text field of a header.
std::string_view header_text(std::span<const std::uint8_t> header, HeaderField field) {
  const char* start = reinterpret_cast<const char*>(header.data() + field.at);
  return std::string_view(start, std::find(start, start + field.width, '\0') - start);
}

// An octal number field, padded with spaces or NULs; nothing when it holds anything else
// (including the base-256 form of very large values).
std::optional<std::uint64_t> header_octal(std::span<const std::uint8_t> header, HeaderField field) {
  std::uint64_t value = 0;
  bool digits = false, ended = false;
  for (size_t i = field.at; i < field.at + field.width; ++i) {
    const std::uint8_t c = header[i];
    if (c >= '0' && c <= '7' && !ended) {
      if (value >> 60) return std::nullopt;
      value = value * 8 + (c - '0');
      digits = true;
    } else if (c == ' ' || c == '\0') {
      ended = ended || digits;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return value;
}

// The name a ustar or GNU header gives: the ustar prefix, when there is one, and the name.
std::string header_name(std::span<const std::uint8_t> header) {
  const std::string_view prefix = header_text(header, kPrefixField);
  const std::string_view base = header_text(header, kNameField);
  if (prefix.empty() || header_text(header, kMagicField) != "ustar") return std::string(base);
  return std::string(prefix) + "/" + std::string(base);
}

bool checksum_holds(std::span<const std::uint8_t> header) {
  // The sum counts the checksum field itself as spaces.
  const auto stored = header_octal(header, kChecksumField);
  const auto [at, width] = kChecksumField;
  std::uint64_t sum = 0;
  for (size_t i = 0; i < kBlock; ++i) sum += (i >= at && i < at + width) ? ' ' : header[i];
  return stored && *stored == sum;
}

// A name that stays inside the folder it is unpacked in: relative, no ".." component.
bool is_contained_name(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  while (!name.empty()) {
    const size_t slash = name.find('/');
    if (name.substr(0, slash) == "..") return false;
    if (slash == std::string_view::npos) break;
    name.remove_prefix(slash + 1);
  }
  return true;
}

// The `path` of pax attribute records ("LEN key=value\n" each), if they name one.
Outcome<std::optional<std::string>> pax_path(std::string_view records) {
  const UpdateError unreadable = bad_archive("a tar entry's attributes cannot be read");
  std::optional<std::string> path;
  while (!records.empty()) {
    const size_t space = records.find(' ');
    if (space == std::string_view::npos) return unreadable;
    size_t length = 0;
    const auto [end, error] = std::from_chars(records.data(), records.data() + space, length);
    if (error != std::errc{} || end != records.data() + space || length < space + 2 ||
        length > records.size() || records[length - 1] != '\n') {
      return unreadable;
    }
    const std::string_view record = records.substr(space + 1, length - space - 2);
    const size_t equals = record.find('=');
    if (equals == std::string_view::npos) return unreadable;
    if (record.substr(0, equals) == "path") path = std::string(record.substr(equals + 1));
    records.remove_prefix(length);
  }
  return path;
}

// Walks a tar as its bytes arrive. Each entry is judged at its header, before its data comes;
// only the program's data is kept, and attributes until their entry ends.
class TarWalk {
 public:
  explicit TarWalk(std::size_t limit) : limit_(limit) {}

  Step take(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty() && !ended_) {
      if (left_ > 0) {
        const size_t n = size_t(std::min<std::uint64_t>(left_, bytes.size()));
        if (kind_ == Kind::Program) {
          program_->insert(program_->end(), bytes.begin(), bytes.begin() + n);
        } else if (kind_ == Kind::Attributes) {
          attributes_.append(bytes.begin(), bytes.begin() + n);
        }
        left_ -= n;
        bytes = bytes.subspan(n);
        if (left_ == 0) {
          if (Step error = entry_done()) return error;
        }
      } else if (padding_ > 0) {
        const size_t n = size_t(std::min<std::uint64_t>(padding_, bytes.size()));
        padding_ -= n;
        bytes = bytes.subspan(n);
      } else {
        const size_t n = std::min(kBlock - filled_, bytes.size());
        std::copy_n(bytes.begin(), n, header_.begin() + filled_);
        filled_ += n;
        bytes = bytes.subspan(n);
        if (filled_ == kBlock) {
          filled_ = 0;
          if (Step error = header_done()) return error;
        }
      }
    }
    return std::nullopt;
  }

  // The program, once the whole tar has been taken.
  Outcome<std::vector<std::uint8_t>> finish() {
    if (!ended_) {
      return bad_archive(left_ > 0 ? "the tar ends inside an entry"
                                   : "the tar ends inside a header");
    }
    if (!program_) return bad_archive("it holds no program");
    return std::move(*program_);
  }

 private:
  enum class Kind { Program, Attributes, Skipped };

  Step header_done() {
    const std::span<const std::uint8_t> header(header_);
    if (std::all_of(header.begin(), header.end(), [](std::uint8_t b) { return b == 0; })) {
      ended_ = true;  // what follows the end marker is not looked at
      return std::nullopt;
    }
    if (!checksum_holds(header)) return bad_archive("a tar header is damaged");
    const auto size = header_octal(header, kSizeField);
    if (!size) return bad_archive("a tar entry's size cannot be read");
    left_ = *size;
    padding_ = (kBlock - *size % kBlock) % kBlock;
    kind_ = Kind::Skipped;

    const char type = char(header[kTypeAt]);
    if (type == 'x' || type == 'g') {  // pax attributes, read whole before their entry
      if (*size > kMaxAttributes) return bad_archive("a tar entry's attributes are too long");
      kind_ = Kind::Attributes;
      global_attributes_ = type == 'g';
      attributes_.clear();
    } else {
      if (Step error = judge_entry(header, type, *size)) return error;
    }
    return left_ == 0 ? entry_done() : std::nullopt;
  }

  Step judge_entry(std::span<const std::uint8_t> header, char type, std::uint64_t size) {
    const std::string name =
        pax_name_ ? *std::exchange(pax_name_, std::nullopt) : header_name(header);
    if (!is_contained_name(name)) return bad_archive("an entry's name leaves its folder");
    if (type == '5') return std::nullopt;
    if (type != '0' && type != '\0') {
      return bad_archive("it holds a link or another entry that is no plain file (" + name + ")");
    }
    if (program_) return bad_archive("it holds more than one file");
    const auto mode = header_octal(header, kModeField);
    if (!mode || (*mode & 0111) == 0) return bad_archive("its file is not executable");
    if (size == 0) return bad_archive("its file is empty");
    if (size > limit_) return too_large();
    program_.emplace().reserve(size_t(size));
    kind_ = Kind::Program;
    return std::nullopt;
  }

  // An entry's data has all come.
  Step entry_done() {
    if (kind_ != Kind::Attributes) return std::nullopt;
    auto path = pax_path(attributes_);
    if (!path) return path.error();
    auto& name = *path;
    if (name && !is_contained_name(*name)) return bad_archive("an entry's name leaves its folder");
    if (!global_attributes_) pax_name_ = std::move(name);
    return std::nullopt;
  }

  const std::size_t limit_;
  std::array<std::uint8_t, kBlock> header_{};
  size_t filled_ = 0;          // bytes of the next header so far
  std::uint64_t left_ = 0;     // data of the current entry still to come
  std::uint64_t padding_ = 0;  // then the padding to its block's end
  Kind kind_ = Kind::Skipped;
  std::string attributes_;
  bool global_attributes_ = false;
  std::optional<std::string> pax_name_;  // the next entry's name, from its attributes
  std::optional<std::vector<std::uint8_t>> program_;
  bool ended_ = false;
};

// Inflates a gzip stream, handing each piece to `take` as it comes; at most `limit` bytes.
Step inflate_gzip(std::span<const std::uint8_t> compressed, std::size_t limit,
                  const std::function<Step(std::span<const std::uint8_t>)>& take) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return bad_archive("cannot start gunzip");
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
  z.next_in = const_cast<Bytef*>(compressed.data());
  z.avail_in = uInt(std::min<std::size_t>(compressed.size(), UINT32_MAX));

  std::vector<std::uint8_t> window(kInflateWindow);
  std::size_t total = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = window.data();
    z.avail_out = uInt(window.size());
    status = inflate(&z, Z_NO_FLUSH);
    const size_t got = window.size() - z.avail_out;
    total += got;
    if (total > limit) return too_large();
    if (got > 0) {
      if (Step error = take(std::span(window).first(got))) return error;
    }
  }
  // With room for output every time, no progress means the input ended early.
  if (status != Z_STREAM_END) return bad_archive("it is not a complete gzip stream");
  return std::nullopt;
}

}  // namespace

Outcome<std::vector<std::uint8_t>> program_of_release_archive(std::span<const std::uint8_t> archive,
                                                              std::size_t limit) {
  TarWalk walk(limit);
  if (Step error =
          inflate_gzip(archive, limit + kHeaderRoom,
                       [&](std::span<const std::uint8_t> bytes) { return walk.take(bytes); })) {
    return *error;
  }
  return walk.finish();
}

}  // namespace pralix
