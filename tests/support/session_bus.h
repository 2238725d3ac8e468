#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace pralix::testing {

// A message bus of the test's own, so no test reaches the desktop's file manager.
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& address() const { return address_; }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string address_;
};

// A file manager on a bus that records the items it is asked to show, and shows them or fails.
class FakeFileManager {
 public:
  enum class Answer { Shows, Fails };

  FakeFileManager(const std::string& bus_address, Answer answer);
  ~FakeFileManager();
  FakeFileManager(const FakeFileManager&) = delete;
  FakeFileManager& operator=(const FakeFileManager&) = delete;

  // The item lists of the calls so far, oldest first.
  std::vector<std::vector<std::string>> calls() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pralix::testing
