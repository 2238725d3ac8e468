/*
 * Talks to the USB multiplexing daemon over a Unix-domain or TCP socket, framing each property
 * list with a 16-byte header. The operations share one path: open a socket, send one request, read
 * one reply and pick out the fields they need. Listing devices uses the caller's connection, while
 * reading a pairing record and connecting to a device port each open their own. After a successful
 * Connect the same socket becomes the byte stream to the device, so it is moved out and carries no
 * further packets. Connecting, writing and reading each run under a deadline of their own.
 */
#include "devicelink/usbmuxd/usbmuxd.h"

#include <asio/local/stream_protocol.hpp>
#include <asio/this_coro.hpp>
#include <sstream>

#include "devicelink/reply_dictionary.h"
#include "plist/codec.h"

namespace pralix::devicelink {
namespace {

constexpr std::size_t kHeaderSize = 16;
// Ten ASCII characters that name this client to the daemon.
constexpr const char* kClientVersion = "pralix-0.3";

// The lowest byte goes first whatever the host's byte order: 0x00000110 is sent as 10 01 00 00.
void put_le32(SecureBytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(v >> shift));
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t get_le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// The overload with an error code does not throw, so a close that fails cannot replace the failure
// the caller is about to report.
void close_quietly(Socket& socket) {
  std::error_code ignored;
  socket.close(ignored);
}

// One request and its reply on a connection of the caller's.
asio::awaitable<LinkResult<plist::Dictionary>> exchange(UsbmuxdConnection& connection,
                                                        const plist::Dictionary& request) {
  // A request that was not fully written gets no reply, so its failure is returned without waiting
  // for one.
  if (auto failure = co_await write_usbmux_packet(connection, request)) co_return *failure;
  co_return co_await read_usbmux_packet(connection);
}

}  // namespace

UsbmuxdAddress default_usbmuxd_address() {
  return {UsbmuxdAddress::UnixSocket{std::string(kSystemUsbmuxdSocket)}};
}

std::string debug_quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Only these two characters are escaped; control characters and bytes beyond ASCII pass
    // through as they are.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string debug_text(const UsbmuxdAddress& address) {
  if (const auto* unix_socket = std::get_if<UsbmuxdAddress::UnixSocket>(&address.where)) {
    return "UnixSocket(" + debug_quoted(unix_socket->path) + ")";
  }
  std::ostringstream text;
  text << "TcpSocket(" << std::get<UsbmuxdAddress::TcpSocket>(address.where).endpoint << ")";
  return text.str();
}

// The body is serialised here only to measure it, and encode_usbmux_packet serialises it again.
// The length is right only while both give the same text, so the body must not change in between.
// A body of 200 bytes gives a length of 216.
UsbmuxPacket usbmux_packet_new(plist::Dictionary body, std::uint32_t tag) {
  const std::size_t size = plist::write_xml_plist(body).size();
  return {.length = std::uint32_t(size + kHeaderSize), .tag = tag, .body = std::move(body)};
}

SecureBytes encode_usbmux_packet(const UsbmuxPacket& packet) {
  SecureBytes bytes;
  for (std::uint32_t field : {packet.length, packet.version, packet.message, packet.tag}) {
    put_le32(bytes, field);
  }
  const std::string body = plist::write_xml_plist(packet.body);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

asio::awaitable<LinkResult<UsbmuxdConnection>> usbmuxd_connect() {
  co_return co_await open_usbmuxd_socket(default_usbmuxd_address(), 0);
}

asio::awaitable<LinkResult<UsbmuxdConnection>> open_usbmuxd_socket(UsbmuxdAddress address,
                                                                   std::uint32_t tag) {
  const auto executor = co_await asio::this_coro::executor;
  asio::generic::stream_protocol::endpoint endpoint;
  try {
    if (const auto* unix_socket = std::get_if<UsbmuxdAddress::UnixSocket>(&address.where)) {
      endpoint = asio::local::stream_protocol::endpoint(unix_socket->path);
    } else {
      endpoint = std::get<UsbmuxdAddress::TcpSocket>(address.where).endpoint;
    }
  } catch (const std::system_error& e) {  // a path too long for a socket address
    co_return DeviceLinkError{DeviceLinkError::Kind::Socket, e.what()};
  }
  // The deadline keeps a pointer to this stream, so the connection must stay in place until
  // with_deadline has answered; only then is it returned.
  UsbmuxdConnection connection{Socket(executor), tag};
  auto failure =
      co_await with_deadline(connection.stream, [&]() -> asio::awaitable<std::error_code> {
        std::error_code error;
        co_await connection.stream.async_connect(endpoint,
                                                 asio::redirect_error(asio::use_awaitable, error));
        co_return error;
      });
  if (failure) co_return std::move(*failure);
  co_return connection;
}

asio::awaitable<LinkStatus> write_usbmux_packet(UsbmuxdConnection& connection,
                                                const plist::Dictionary& request) {
  // The write sees only a span of these bytes, so they are held in this coroutine's frame until it
  // has ended.
  const SecureBytes bytes = encode_usbmux_packet(usbmux_packet_new(request, connection.tag));
  const LinkStatus failure = co_await with_deadline(
      connection.stream, [&] { return write_all(connection.stream, std::span(bytes)); });
  if (failure) close_quietly(connection.stream);
  co_return failure;
}

asio::awaitable<LinkResult<plist::Dictionary>> read_usbmux_packet(UsbmuxdConnection& connection) {
  SecureBytes body;
  LinkStatus bad_length;
  // Header and body share one deadline, so a peer that sends the header and then stalls gets no
  // second limit. An unacceptable length is no stream error: the step ends without one and leaves
  // the reason in bad_length.
  LinkStatus failure =
      co_await with_deadline(connection.stream, [&]() -> asio::awaitable<std::error_code> {
        std::uint8_t header[kHeaderSize];
        if (auto error = co_await read_exact(connection.stream, std::span(header))) {
          co_return error;
        }
        // Version, message and tag of a reply are not examined.
        const std::uint32_t length = get_le32(header);
        // Must come before the subtraction below, which is unsigned: a length of 10 would wrap
        // around and be reported as a huge body. A length of exactly 16 passes and means an empty
        // body.
        if (length < kHeaderSize) {
          bad_length =
              DeviceLinkError{DeviceLinkError::Kind::PropertyList,
                              "packet length " + std::to_string(length) + " below its header"};
        } else if (length - kHeaderSize > kMaxUsbmuxBody) {
          bad_length = DeviceLinkError{
              DeviceLinkError::Kind::PropertyList,
              "packet body of " + std::to_string(length - kHeaderSize) + " bytes is too long"};
        } else {
          co_return co_await read_message_body(connection.stream, length - kHeaderSize, body);
        }
        co_return std::error_code();
      });
  // At most one of the two is set, since the step reports no stream error once it has filled
  // bad_length.
  if (!failure) failure = std::move(bad_length);
  if (failure) {
    close_quietly(connection.stream);
    co_return std::move(*failure);
  }
  co_return reply_dictionary(body);
}

asio::awaitable<LinkResult<std::vector<UsbmuxdDevice>>> usbmuxd_list_devices(
    UsbmuxdConnection& connection) {
  const auto reply = co_await exchange(connection, plist::Dictionary()
                                                       .with("MessageType", "ListDevices")
                                                       .with("ClientVersionString", kClientVersion)
                                                       .with("kLibUSBMuxVersion", 3));
  if (!reply) co_return reply.error();
  const auto entries = decode_device_list(*reply);
  if (!entries) co_return entries.error();
  std::vector<UsbmuxdDevice> devices;
  for (const DeviceListEntry& entry : *entries) {
    // One unreadable network address costs only its own entry, so the remaining devices are still
    // listed. Entries of an unknown connection type convert without failure and stay in.
    if (auto device = device_from_list_entry(entry)) devices.push_back(std::move(*device));
  }
  co_return devices;
}

// The parameters are taken by value because the coroutine outlives the call expression, so
// references to temporaries could dangle. The socket belongs to this coroutine and closes when it
// ends.
asio::awaitable<LinkResult<PairingRecord>> read_pair_record(UsbmuxdAddress address,
                                                            std::uint32_t tag, std::string udid) {
  auto connection = co_await open_usbmuxd_socket(std::move(address), tag);
  if (!connection) co_return connection.error();
  const auto reply = co_await exchange(
      *connection,
      plist::Dictionary().with("MessageType", "ReadPairRecord").with("PairRecordID", udid));
  if (!reply) co_return reply.error();
  const auto* data = reply->get<plist::Bytes>("PairRecordData");
  if (!data) co_return unexpected("missing PairRecordData in pair record response");
  co_return parse_pairing_record(*data);
}

asio::awaitable<LinkResult<DeviceConnection>> connect_to_device_port(UsbmuxdAddress address,
                                                                     std::uint32_t tag,
                                                                     std::uint32_t device_id,
                                                                     std::uint16_t port,
                                                                     std::string label) {
  auto connection = co_await open_usbmuxd_socket(std::move(address), tag);
  if (!connection) co_return connection.error();
  // The daemon takes the port in network byte order.
  const std::uint16_t swapped = std::uint16_t(port >> 8 | port << 8);
  // Port 62078 is 0xF27E, so PortNumber becomes 0x7EF2, or 32498; the cast above cuts off the bits
  // that the left shift pushed past the sixteenth.
  const auto reply = co_await exchange(*connection, plist::Dictionary()
                                                        .with("MessageType", "Connect")
                                                        .with("DeviceID", device_id)
                                                        .with("PortNumber", swapped));
  if (!reply) co_return reply.error();
  const auto* number = reply->get<plist::Integer>("Number");
  if (!number) co_return unexpected("missing Number field in usbmuxd connect response");
  const auto code = number->as_i64();
  const auto result = [](UsbmuxdResultKind kind) {
    return DeviceLinkError{DeviceLinkError::Kind::UsbmuxdResult, "", kind};
  };
  // A Number without a signed 64-bit value counts as -1, which matches no case and so ends as an
  // unknown code.
  switch (code.value_or(-1)) {
    case 0:
      // Only this path hands the socket on; on the others it closes with the local connection.
      co_return DeviceConnection(std::move(connection->stream), std::move(label));
    case 1:
      co_return result(UsbmuxdResultKind::BadCommand);
    case 2:
      co_return result(UsbmuxdResultKind::BadDevice);
    case 3:
      co_return result(UsbmuxdResultKind::ConnectionRefused);
    case 6:
      co_return result(UsbmuxdResultKind::BadUsbVersion);
    default:
      co_return unexpected("unknown usbmuxd connect error code");
  }
}

}  // namespace pralix::devicelink
