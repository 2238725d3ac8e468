#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/smc.h"

namespace pralix::testing {

// A system management controller holding a table of keys, answering parameter blocks laid out
// as the Mac's controller lays them (its own reading of the layout, apart from the program's):
// key information (command 9) answers the key's data size, type and attributes; a value read
// (command 5) answers the value's bytes, but only when the request carries exactly the size,
// type, attributes and padding that key information gave. Any other request, an unknown key or
// a field that should be zero and is not, answers a non-zero result.
class FakeSmc {
 public:
  FakeSmc();

  // A key of `type` (four characters) with `bytes` as its value and a data size of that many
  // bytes, unless `size` says otherwise.
  FakeSmc& key(const std::string& code, const std::string& type, std::vector<std::uint8_t> bytes,
               std::optional<std::uint32_t> size = std::nullopt);
  // A key whose key information reads but whose value read the kernel refuses.
  FakeSmc& refused_read(const std::string& code, const std::string& type);
  // Every later call throws, as a controller that breaks down would make the body end.
  FakeSmc& break_down();

  // A new connection to the controller; the controller counts those still open.
  std::unique_ptr<platform::SmcConnection> open() const;
  int open_connections() const;
  // Every call so far: the key and "info" or "read".
  std::vector<std::string> calls() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The raw value of a fixed-point "fpe2" number, big-endian with two fraction bits.
std::vector<std::uint8_t> fpe2(double value);
// The raw value of a "flt " number, in this processor's byte order.
std::vector<std::uint8_t> flt(float value);

}  // namespace pralix::testing
