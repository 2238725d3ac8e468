#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inspect/inspect_env.h"

namespace pralix {

// Reads keys of application bundles' information property lists with `defaults`, one run at a
// time, each within the environment's limit for reading applications. A run that passes it means
// the tool is stuck (its preferences service hangs), so no further run is started and every
// later read gives nothing: many bundles must not add up to a call that never ends.
class DefaultsReader {
 public:
  explicit DefaultsReader(const InspectEnv& env) : env_(env) {}

  // `defaults read` of `plist` (a path as the readers name it) and `key`: the value trimmed at
  // both ends, or nothing when the tool gives nothing or only white space. A file that is not a
  // regular one (following links) is not handed to the tool: a missing file has no keys, and a
  // pipe or a device would hold the tool forever.
  std::optional<std::string> defaults_read(const std::string& plist, std::string_view key);

 private:
  const InspectEnv& env_;
  bool stuck_ = false;
};

// A date and time that `mdls` printed ("2024-05-01 10:20:30 +0000") in Unix seconds, taken as
// UTC whatever follows the time; nothing for anything else, such as "(null)" for a file that
// was never opened, or a date whose seconds do not fit in 64 bits. Fields are not checked
// against their ranges: a month of 13 counts on into the next year.
using MdlsDate = std::optional<std::int64_t>;
MdlsDate mdls_date(std::string_view piece);

// The output of one `mdls -raw` run over several files, whose values the tool separates with NUL
// bytes; read with `next_mdls_value`.
class MdlsOutput {
 public:
  explicit MdlsOutput(std::string_view output) : rest_(output) {}

 private:
  friend std::optional<MdlsDate> next_mdls_value(MdlsOutput& output);
  std::string_view rest_;
  bool ended_ = false;
};

// The next file's value (its date, or no date), or nothing once every piece has been read. A
// piece after a final NUL is one more, empty piece.
std::optional<MdlsDate> next_mdls_value(MdlsOutput& output);

}  // namespace pralix
