#pragma once

#include <asio/awaitable.hpp>

#include "devicelink/device_connection.h"
#include "devicelink/pairing_record.h"

namespace pralix::devicelink {

// Runs a TLS 1.2 or 1.3 client handshake on the connection's plain stream, as the record's host
// (its HostCertificate and the first private key of HostPrivateKey) and trusting only the device
// that belongs to the record, with the server name "Device"; on success the TLS stream takes the
// plain stream's place. A failed handshake leaves the connection without a stream.
asio::awaitable<LinkStatus> lockdown_tls_upgrade(DeviceConnection& connection,
                                                 const PairingRecord& record);

}  // namespace pralix::devicelink
