#pragma once

#include <filesystem>
#include <string>

namespace pralix::testing {

// Sets a folder's immutable attribute for as long as it lives: nobody, root included, can then
// create, remove or rename entries in it. `error` is the system's refusal, empty once it is set.
class ImmutableFolder {
 public:
  explicit ImmutableFolder(std::filesystem::path folder);
  ~ImmutableFolder();
  ImmutableFolder(const ImmutableFolder&) = delete;
  ImmutableFolder& operator=(const ImmutableFolder&) = delete;

  const std::string& error() const { return error_; }

 private:
  std::filesystem::path folder_;
  std::string error_;
};

}  // namespace pralix::testing
