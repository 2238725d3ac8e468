/*
 * Turns the usbmuxd daemon's device list into the UDIDs of the devices on USB. ios_list_udids puts
 * one deadline around listed_udids, which connects, asks for the list and has usb_udids filter it.
 * Failure and timeout both end in an empty list, so a caller cannot tell them from no devices
 * attached.
 */
#include "iosdev/ios_udids.h"

#include <variant>

#include "devicelink/run.h"

namespace pralix {

std::vector<std::string> usb_udids(const std::vector<devicelink::UsbmuxdDevice>& devices) {
  std::vector<std::string> udids;
  for (const devicelink::UsbmuxdDevice& device : devices) {
    if (!std::holds_alternative<devicelink::UsbConnection>(device.connection)) continue;
    // Compares with the last UDID kept, so USB entries A, A, B, A give A, B, A.
    if (!udids.empty() && udids.back() == device.udid) continue;
    udids.push_back(device.udid);
  }
  return udids;
}

devicelink::UsbmuxdAddress usbmuxd_address(const InspectEnv& env) {
  return {devicelink::UsbmuxdAddress::UnixSocket{env.usbmuxd_socket}};
}

namespace {

asio::awaitable<std::vector<std::string>> listed_udids(devicelink::UsbmuxdAddress address) {
  auto connection = co_await devicelink::open_usbmuxd_socket(std::move(address), 0);
  if (!connection) co_return std::vector<std::string>{};
  const auto devices = co_await devicelink::usbmuxd_list_devices(*connection);
  if (!devices) co_return std::vector<std::string>{};
  co_return usb_udids(*devices);
}

}  // namespace

asio::awaitable<std::vector<std::string>> ios_list_udids(devicelink::UsbmuxdAddress address,
                                                         std::chrono::milliseconds limit) {
  // The deadline is fixed once, so connecting and listing share the limit.
  auto udids = co_await devicelink::by(listed_udids(std::move(address)),
                                       std::chrono::steady_clock::now() + limit);
  co_return std::move(udids).value_or(std::vector<std::string>{});
}

}  // namespace pralix
