#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "devicelink/stream_io.h"

// Plays the bytes as everything a peer sends before it closes, and runs `read` on the other end
// of the stream: the reader's own code, with its deadline and its socket.
inline void play_peer(
    const std::uint8_t* data, std::size_t size,
    const std::function<asio::awaitable<void>(pralix::devicelink::Socket)>& read) {
  if (size > 64 * 1024) return;  // stays within the socket's buffer: one write, then the end
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(ends[1], data + written, size - written);
    if (n <= 0) break;
    written += std::size_t(n);
  }
  close(ends[1]);
  asio::io_context runtime(1);
  pralix::devicelink::Socket socket(runtime, asio::generic::stream_protocol(AF_UNIX, SOCK_STREAM),
                                    ends[0]);
  asio::co_spawn(runtime, read(std::move(socket)), asio::detached);
  runtime.run();
}
