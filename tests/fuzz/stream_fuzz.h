#pragma once

#include <sys/socket.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/write.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "devicelink/stream_io.h"

// Plays the bytes as everything a peer sends before it closes, and runs `read` on the other end
// of the stream: the reader's own code, with its deadline and its socket. The peer writes on the
// same run-time as the reader, so messages up to the readers' limits fit in any socket buffer;
// once the reader is done with its end, the rest of the bytes go nowhere.
inline void play_peer(
    const std::uint8_t* data, std::size_t size,
    const std::function<asio::awaitable<void>(pralix::devicelink::Socket)>& read) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  asio::io_context runtime(1);
  const asio::generic::stream_protocol protocol(AF_UNIX, SOCK_STREAM);
  pralix::devicelink::Socket reader(runtime, protocol, ends[0]);
  pralix::devicelink::Socket peer(runtime, protocol, ends[1]);
  asio::async_write(peer, asio::buffer(data, size),
                    [&](std::error_code, std::size_t) { peer.close(); });
  asio::co_spawn(runtime, read(std::move(reader)), asio::detached);
  runtime.run();
}
