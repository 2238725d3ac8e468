#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pralix::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of an entry of the folder, as text.
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }
  // Writes a file below the folder (creating its parent folders) and answers its path.
  std::filesystem::path write(std::string_view relative, std::string_view content) const;
  // Writes an executable shell script.
  std::filesystem::path write_script(std::string_view relative, std::string_view body) const;

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, std::string_view content);
std::string read_file(const std::filesystem::path& path);

}  // namespace pralix::testing
