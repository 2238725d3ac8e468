#pragma once

#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace pralix::testing {

// A key pair made by Debian's minisign tool for one test run, kept in the test's folder.
struct MinisignKeys {
  std::string public_file, secret_file;
  std::string public_text;  // the public-key file's text
  std::string setting;      // the updater's form of it: base64 of the file
};

MinisignKeys make_minisign_keys(const TempDir& dir, std::string_view name);

enum class MinisignForm { Prehashed, Legacy };

// Signs the file with the tool and answers the signature file's text.
std::string minisign_sign(const MinisignKeys& keys, const std::string& file,
                          std::string_view trusted_comment, MinisignForm form);

}  // namespace pralix::testing
