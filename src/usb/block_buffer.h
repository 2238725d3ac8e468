/*
 * Owns the memory that a block transfer works in and lends it out as a span, which is valid only
 * while the buffer lives.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "usb/verify_block.h"

namespace pralix {

// One zero-filled block of the verify test, aligned for uncached transfers.
class BlockBuffer {
 public:
  static constexpr std::size_t kAlignment = 4096;

  BlockBuffer()
      : memory_(static_cast<std::uint8_t*>(std::aligned_alloc(kAlignment, kVerifyBlockBytes))) {
    if (!memory_) throw std::bad_alloc();
    std::memset(memory_.get(), 0, kVerifyBlockBytes);
  }
  std::span<std::uint8_t> span() { return {memory_.get(), kVerifyBlockBytes}; }

 private:
  // Memory from aligned_alloc must go back through free; the default deleter would call delete on
  // it.
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, Free> memory_;
};

}  // namespace pralix
