#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace pralix {

// Overwrites memory so that a secret held there does not outlive its owner; the compiler may not
// leave the writes out.
void wipe_memory(void* data, std::size_t size);

// An allocator whose memory is wiped before it is given back, so keys and the messages that
// carry them leave no copy behind in freed memory (a vector's growth wipes the old block too).
template <class T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept {
    wipe_memory(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const WipingAllocator<U>&) const noexcept {
    return true;
  }
};

// Bytes wiped when released: every byte buffer of the device link (keys, certificates, messages).
using SecureBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

inline SecureBytes secure_bytes(std::string_view text) {
  return SecureBytes(text.begin(), text.end());
}
inline std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace pralix
