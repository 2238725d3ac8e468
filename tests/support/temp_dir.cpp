/*
 * Gives a test a new folder that is deleted with the object, and reads and writes whole files as
 * bytes. The folder's write methods take paths relative to it and build on the free functions,
 * which accept other paths too.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pralix::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pralix-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error code takes up a failed removal, which would otherwise throw out of a destructor and
  // end the program.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(std::string_view relative, std::string_view content) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  write_file(file, content);
  return file;
}

std::filesystem::path TempDir::write_script(std::string_view relative,
                                            std::string_view body) const {
  const auto file = write(relative, "#!/bin/sh\n" + std::string(body) + "\n");
  // Replaces the mode with 0700: only the owner may read, change or run the script.
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  return file;
}

void write_file(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives empty text, just like an empty file; it does not throw as
// writing does.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace pralix::testing
