/*
 * Plays a system management controller from a table of keys that tests fill. FakeSmc and the
 * connections it opens share one State, so added keys, a breakdown and the logged calls are seen
 * on both sides, and a connection may outlive the FakeSmc. A caller first asks for a key's
 * information and must then repeat the size, type and attributes it got in the read request;
 * otherwise the answer is a failure with its result in byte 40.
 */
#include "support/fake_smc.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pralix::testing {

struct FakeSmc::State {
  struct Key {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::vector<std::uint8_t> bytes;
    bool read_refused = false;
  };
  std::map<std::uint32_t, Key> keys;
  bool broken = false;
  int open = 0;
  std::vector<std::string> calls;
};

namespace {

using platform::SmcBlock;

constexpr std::uint8_t kAttributes = 0xd4;
constexpr std::uint8_t kNotFound = 0x84;
constexpr std::uint8_t kBadRequest = 0x85;

// The first character goes in the highest byte: FNum becomes 0x464E756D. Going through uint8_t
// keeps a char above 0x7F from spreading its sign over the other bytes.
std::uint32_t packed(const std::string& code) {
  if (code.size() != 4) throw std::invalid_argument("a key has four characters: " + code);
  return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
         std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint8_t(code[3]);
}

std::string unpacked(std::uint32_t code) {
  return {char(code >> 24), char(code >> 16 & 0xff), char(code >> 8 & 0xff), char(code & 0xff)};
}

std::uint32_t u32_at(const SmcBlock& b, std::size_t offset) {
  std::uint32_t v;
  std::memcpy(&v, &b[offset], 4);
  return v;
}

void put_u32(SmcBlock& b, std::size_t offset, std::uint32_t v) {
  std::memcpy(&b[offset], &v, 4);
}

// Whether every byte of the block is zero but those in [from, to) ranges listed.
bool zero_elsewhere(const SmcBlock& b, std::initializer_list<std::pair<int, int>> used) {
  for (int i = 0; i < int(b.size()); ++i) {
    const bool in_use =
        std::any_of(used.begin(), used.end(), [i](auto r) { return i >= r.first && i < r.second; });
    if (!in_use && b[i] != 0) return false;
  }
  return true;
}

SmcBlock failed(std::uint8_t result) {
  SmcBlock out{};
  out[40] = result;
  return out;
}

class Connection final : public platform::SmcConnection {
 public:
  explicit Connection(std::shared_ptr<FakeSmc::State> state) : state_(std::move(state)) {
    ++state_->open;
  }
  ~Connection() override { --state_->open; }

  std::optional<SmcBlock> exchange(const SmcBlock& in) override {
    if (state_->broken) throw std::runtime_error("the controller broke down");
    const std::uint32_t code = u32_at(in, 0);
    const std::uint8_t command = in[42];
    // Logged before the request is checked, so refused ones count too; every command but 9 is
    // logged as a read.
    state_->calls.push_back(unpacked(code) + (command == 9 ? " info" : " read"));
    const auto key = state_->keys.find(code);
    if (command == 9) {
      if (!zero_elsewhere(in, {{0, 4}, {42, 43}})) return failed(kBadRequest);
      if (key == state_->keys.end()) return failed(kNotFound);
      SmcBlock out{};
      put_u32(out, 28, key->second.size);
      put_u32(out, 32, key->second.type);
      out[36] = kAttributes;
      return out;
    }
    // An unknown key is kNotFound when asked for information but a bad request when read.
    if (command != 5 || key == state_->keys.end()) return failed(kBadRequest);
    if (!zero_elsewhere(in, {{0, 4}, {28, 40}, {42, 43}}) || u32_at(in, 28) != key->second.size ||
        u32_at(in, 32) != key->second.type || in[36] != kAttributes) {
      return failed(kBadRequest);
    }
    // Answers no block at all, unlike the failures reported through byte 40.
    if (key->second.read_refused) return std::nullopt;
    SmcBlock out{};
    // At most 32 bytes go in, from offset 48 on. The key's stated size plays no part: 2 bytes
    // declared as 4 come out as those 2 followed by zeros.
    std::copy_n(key->second.bytes.begin(), std::min<std::size_t>(key->second.bytes.size(), 32),
                out.begin() + 48);
    return out;
  }

 private:
  std::shared_ptr<FakeSmc::State> state_;
};

}  // namespace

FakeSmc::FakeSmc() : state_(std::make_shared<State>()) {}

FakeSmc& FakeSmc::key(const std::string& code, const std::string& type,
                      std::vector<std::uint8_t> bytes, std::optional<std::uint32_t> size) {
  const auto length = static_cast<std::uint32_t>(bytes.size());
  state_->keys[packed(code)] = {packed(type), size.value_or(length), std::move(bytes)};
  return *this;
}

FakeSmc& FakeSmc::refused_read(const std::string& code, const std::string& type) {
  state_->keys[packed(code)] = {packed(type), 2, {0, 0}, true};
  return *this;
}

FakeSmc& FakeSmc::break_down() {
  state_->broken = true;
  return *this;
}

std::unique_ptr<platform::SmcConnection> FakeSmc::open() const {
  return std::make_unique<Connection>(state_);
}

int FakeSmc::open_connections() const {
  return state_->open;
}

std::vector<std::string> FakeSmc::calls() const {
  return state_->calls;
}

std::vector<std::uint8_t> fpe2(double value) {
  // Two fraction bits mean times four: 45.5 becomes 182, bytes 0x00 and 0xB6. Finer fractions are
  // cut off, and the value has to lie from 0 to below 16384 to fit 16 bits.
  const auto raw = static_cast<std::uint16_t>(value * 4);
  return {std::uint8_t(raw >> 8), std::uint8_t(raw & 0xff)};
}

std::vector<std::uint8_t> flt(float value) {
  std::vector<std::uint8_t> bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

}  // namespace pralix::testing
