/*
 * Replaces the global operator new and delete with a pair that stores each block's size in front
 * of it and keeps a running total and its peak. The XML library is given the same pair, while the
 * TLS library gets plain malloc blocks that are searched when freed or resized but not counted as
 * held. Searching happens only between start_search and stop_search, so a block still held when
 * the search stops goes unexamined.
 */
#include "heap/heap_watch.h"

#include <malloc.h>
#include <openssl/crypto.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <pugixml.hpp>

namespace pralix::testing::heap {
namespace {

// A header before each block of ours: its size, and room that keeps the block aligned.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<std::size_t> held_bytes{0}, peak_bytes{0};
std::atomic<bool> searching{false};
std::span<const std::string_view> needles;
std::atomic<std::size_t> ours_found{0}, tls_found{0};

bool holds_needle(const void* block, std::size_t size) {
  return std::any_of(needles.begin(), needles.end(), [&](std::string_view needle) {
    return memmem(block, size, needle.data(), needle.size()) != nullptr;
  });
}

void* take(std::size_t size) {
  auto* base = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!base) return nullptr;
  *reinterpret_cast<std::size_t*>(base) = size;
  const std::size_t now = held_bytes += size;
  std::size_t seen = peak_bytes.load();
  // A failed exchange loads the current peak into `seen`, so the loop ends once another thread has
  // recorded one at least as high.
  while (now > seen && !peak_bytes.compare_exchange_weak(seen, now)) {
  }
  return base + kHeader;
}

void give_back(void* block) {
  if (!block) return;
  auto* base = static_cast<unsigned char*>(block) - kHeader;
  const std::size_t size = *reinterpret_cast<std::size_t*>(base);
  // Must come before the free, while the contents are still there to search.
  if (searching && holds_needle(block, size)) ++ours_found;
  held_bytes -= size;
  std::free(base);
}

void* tls_malloc(std::size_t size, const char*, int) {
  return std::malloc(size);
}

void search_tls_block(void* block) {
  // These blocks carry no size header, so the allocator is asked; its answer can exceed the size
  // requested.
  if (block && searching && holds_needle(block, malloc_usable_size(block))) ++tls_found;
}

void* tls_realloc(void* block, std::size_t size, const char*, int) {
  // The search comes first because realloc may move the contents and free the old block itself.
  search_tls_block(block);
  return std::realloc(block, size);
}

void tls_free(void* block, const char*, int) {
  search_tls_block(block);
  std::free(block);
}

}  // namespace

void install() {
  pugi::set_memory_management_functions(take, give_back);
  CRYPTO_set_mem_functions(tls_malloc, tls_realloc, tls_free);
}

std::size_t held() {
  return held_bytes;
}

std::size_t peak() {
  return peak_bytes;
}

void reset_peak() {
  peak_bytes = held_bytes.load();
}

void start_search(std::span<const std::string_view> wanted) {
  // The needles and the zeroed counts are in place before the flag goes up, since a block freed
  // after that uses both.
  needles = wanted;
  ours_found = tls_found = 0;
  searching = true;
}

FreedCopies stop_search() {
  searching = false;
  return {ours_found, tls_found};
}

}  // namespace pralix::testing::heap

using pralix::testing::heap::give_back;
using pralix::testing::heap::take;

void* operator new(std::size_t size) {
  if (void* block = take(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return take(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return take(size);
}
void operator delete(void* block) noexcept {
  give_back(block);
}
void operator delete[](void* block) noexcept {
  give_back(block);
}
// The size passed in is ignored; the header already holds it.
void operator delete(void* block, std::size_t) noexcept {
  give_back(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  give_back(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  give_back(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  give_back(block);
}
