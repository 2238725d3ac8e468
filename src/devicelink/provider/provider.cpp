#include "devicelink/provider/provider.h"

namespace pralix::devicelink {
UsbmuxdProvider::UsbmuxdProvider(UsbmuxdAddress addr, std::uint32_t tag, std::string udid,
                                 std::uint32_t device_id, std::string label)
    : addr_(std::move(addr)),
      tag_(tag),
      udid_(std::move(udid)),
      device_id_(device_id),
      label_(std::move(label)) {}

std::string UsbmuxdProvider::debug_text() const {
  return "UsbmuxdProvider { addr: " + devicelink::debug_text(addr_) +
         ", tag: " + std::to_string(tag_) + ", udid: " + debug_quoted(udid_) +
         ", device_id: " + std::to_string(device_id_) + ", label: " + debug_quoted(label_) + " }";
}

// Not coroutines themselves: the exchanges get copies of the fields as their parameters, so
// nothing refers back to the provider once these return.
asio::awaitable<LinkResult<DeviceConnection>> UsbmuxdProvider::connect(std::uint16_t port) const {
  return connect_to_device_port(addr_, tag_, device_id_, port, label_);
}

asio::awaitable<LinkResult<PairingRecord>> UsbmuxdProvider::pairing_record() const {
  return read_pair_record(addr_, tag_, udid_);
}

}  // namespace pralix::devicelink
