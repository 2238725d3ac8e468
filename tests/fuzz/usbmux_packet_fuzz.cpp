#include "devicelink/usbmuxd/usbmuxd.h"
#include "stream_fuzz.h"

using namespace pralix::devicelink;

// Reads packets until one fails, as a client of a daemon that sent these bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  play_peer(data, size, [](Socket socket) -> asio::awaitable<void> {
    UsbmuxdConnection connection{std::move(socket), 0};
    while ((co_await read_usbmux_packet(connection)).ok()) {
    }
  });
  return 0;
}
