#pragma once

#include <string>

namespace pralix {

// The desktop's opener: hands folders, files and addresses to their handlers and shows files in
// the file manager. Every call blocks until the handler has answered.
class Opener {
 public:
  // The platform's own opener program, found on PATH.
  Opener();
  // Another program in its place: a full path, or a name found on PATH.
  explicit Opener(std::string program);

  // Opens the target with its handler. True exactly when the opener exits with status 0; false
  // when it fails, cannot start, or nothing here handles that kind of target.
  bool open(const std::string& target) const;

  // Shows the file selected in the file manager; true when that, or opening its folder, worked.
  bool reveal(const std::string& path) const;

 private:
  std::string program_;
};

}  // namespace pralix
