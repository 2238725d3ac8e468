#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <string>

#include "devicelink/device_connection.h"
#include "devicelink/pairing_record.h"
#include "devicelink/usbmuxd/usbmuxd.h"

namespace pralix::devicelink {

// How the rest of the device link reaches one device: streams to its TCP ports and its pairing
// record. The operations copy what they need when they are called, so they stay valid when the
// provider is released before they complete.
class DeviceProvider {
 public:
  virtual ~DeviceProvider() = default;
  virtual std::string debug_text() const = 0;
  virtual asio::awaitable<LinkResult<DeviceConnection>> connect(std::uint16_t port) const = 0;
  virtual const std::string& label() const = 0;
  virtual asio::awaitable<LinkResult<PairingRecord>> pairing_record() const = 0;
};

// A provider that does both through the daemon's Connect and ReadPairRecord exchanges. It holds
// no connection and never changes.
class UsbmuxdProvider final : public DeviceProvider {
 public:
  UsbmuxdProvider(UsbmuxdAddress addr, std::uint32_t tag, std::string udid, std::uint32_t device_id,
                  std::string label);

  // UsbmuxdProvider { addr: UnixSocket("/var/run/usbmuxd"), tag: 5, udid: "…", device_id: 5,
  // label: "Pralix" }
  std::string debug_text() const override;
  asio::awaitable<LinkResult<DeviceConnection>> connect(std::uint16_t port) const override;
  const std::string& label() const override { return label_; }
  asio::awaitable<LinkResult<PairingRecord>> pairing_record() const override;

 private:
  UsbmuxdAddress addr_;
  std::uint32_t tag_;
  std::string udid_;
  std::uint32_t device_id_;
  std::string label_;
};

}  // namespace pralix::devicelink
