#include "iosdev/ios_udids.h"

#include "devicelink/run.h"

namespace pralix {

using namespace devicelink;

std::vector<std::string> usb_udids(const std::vector<UsbmuxdDevice>& attached) {
  std::vector<std::string> udids;
  for (const UsbmuxdDevice& entry : attached) {
    if (!std::holds_alternative<UsbConnection>(entry.connection)) continue;
    if (!udids.empty() && udids.back() == entry.udid) continue;
    udids.push_back(entry.udid);
  }
  return udids;
}

asio::awaitable<std::vector<std::string>> ios_list_udids(UsbmuxdAddress address) {
  auto daemon = co_await open_usbmuxd_socket(std::move(address), 0);
  if (!daemon) co_return std::vector<std::string>{};
  const auto attached = co_await usbmuxd_list_devices(*daemon);
  co_return attached ? usb_udids(*attached) : std::vector<std::string>{};
}

std::vector<std::string> ios_list_udids(const InspectEnv& env) {
  return run_to_completion(ios_list_udids(env.usbmuxd));
}

}  // namespace pralix
