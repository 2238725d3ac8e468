#include "devicelink/services/lockdown.h"
#include "stream_fuzz.h"

using namespace pralix::devicelink;

// Reads lockdown replies until the stream is dropped, as a client of a device that sent these
// bytes; replies that carry a device error leave the stream in step and the next one is read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  play_peer(data, size, [](Socket socket) -> asio::awaitable<void> {
    DeviceConnection connection(std::move(socket), "Pralix");
    for (int i = 0; i < 64 && connection.has_stream(); ++i) {
      (void)co_await lockdown_read_reply(connection);
    }
  });
  return 0;
}
