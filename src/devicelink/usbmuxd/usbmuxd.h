#pragma once

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "devicelink/device_connection.h"
#include "devicelink/device_link_error.h"
#include "devicelink/pairing_record.h"
#include "devicelink/usbmuxd/des.h"
#include "devicelink/usbmuxd/system_socket.h"
#include "plist/value.h"

namespace pralix::devicelink {

// Where the USB multiplexing daemon listens.
struct UsbmuxdAddress {
  struct UnixSocket {
    std::string path;
  };
  struct TcpSocket {
    asio::ip::tcp::endpoint endpoint;
  };
  std::variant<UnixSocket, TcpSocket> where;
};

// The system daemon's socket, "/var/run/usbmuxd": the only address the program itself builds.
UsbmuxdAddress default_usbmuxd_address();

// `UnixSocket("/var/run/usbmuxd")` or `TcpSocket(127.0.0.1:27015)`.
std::string debug_text(const UsbmuxdAddress& address);
// A text in double quotes, with quotes and backslashes escaped: how debug forms show texts.
std::string debug_quoted(std::string_view text);

// One open connection to the daemon; every packet sent on it carries `tag`.
struct UsbmuxdConnection {
  Socket stream;
  std::uint32_t tag = 0;
};

// One packet: a header of four unsigned 32-bit little-endian fields, then the body.
struct UsbmuxPacket {
  std::uint32_t length = 16;  // the header counts
  std::uint32_t version = 1;
  std::uint32_t message = 8;  // a property-list message
  std::uint32_t tag = 0;
  plist::Dictionary body;
};

// Bodies longer than this are refused unread: 4 MiB, far above a device list or a pairing
// record, and small enough that reading one costs little.
inline constexpr std::size_t kMaxUsbmuxBody = 4u << 20;

UsbmuxPacket usbmux_packet_new(plist::Dictionary body, std::uint32_t tag);
// The header fields in order, then the body as an XML property list.
SecureBytes encode_usbmux_packet(const UsbmuxPacket& packet);

// A connection with tag 0 to the system daemon.
asio::awaitable<LinkResult<UsbmuxdConnection>> usbmuxd_connect();
asio::awaitable<LinkResult<UsbmuxdConnection>> open_usbmuxd_socket(UsbmuxdAddress address,
                                                                   std::uint32_t tag);

// One request with the connection's tag, and one reply's dictionary. A reply whose length is
// below the header's or whose body is over 4 MiB fails as PropertyList without being read, and
// any failure closes the connection's socket: it is out of step with the daemon from then on.
asio::awaitable<LinkStatus> write_usbmux_packet(UsbmuxdConnection& connection,
                                                const plist::Dictionary& request);
asio::awaitable<LinkResult<plist::Dictionary>> read_usbmux_packet(UsbmuxdConnection& connection);

// The daemon's attached devices, in its order; entries that cannot be converted are dropped.
asio::awaitable<LinkResult<std::vector<UsbmuxdDevice>>> usbmuxd_list_devices(
    UsbmuxdConnection& connection);

// The device's pairing record, read on a connection of its own.
asio::awaitable<LinkResult<PairingRecord>> read_pair_record(UsbmuxdAddress address,
                                                            std::uint32_t tag, std::string udid);

// A stream to a TCP port of a device, through a connection of its own.
asio::awaitable<LinkResult<DeviceConnection>> connect_to_device_port(UsbmuxdAddress address,
                                                                     std::uint32_t tag,
                                                                     std::uint32_t device_id,
                                                                     std::uint16_t port,
                                                                     std::string label);

}  // namespace pralix::devicelink
