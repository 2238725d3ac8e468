#include <algorithm>

#include "devicelink/usbmuxd/des.h"
#include "plist/codec.h"

using namespace pralix;
using namespace pralix::devicelink;

// A device list decoded from the bytes has one entry for each of its entries up to the bound,
// with the numbers and texts they hold; each entry converts to a device of the same number and
// identifier.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plist::Value reply;
  try {
    reply = plist::read_plist(std::span(data, size));
  } catch (const plist::Error&) {
    return 0;
  }
  const auto* dictionary = reply.get_if<plist::Dictionary>();
  if (!dictionary) return 0;
  const auto entries = decode_device_list(*dictionary);
  if (!entries) return 0;
  const auto& list = *dictionary->get<plist::Array>("DeviceList");
  if (entries->size() != std::min(list.size(), kMostListedDevices)) std::abort();
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const DeviceListEntry& entry = (*entries)[i];
    const auto& stored = *list[i].get_if<plist::Dictionary>();
    if (stored.get<plist::Integer>("DeviceID")->as_u64() != entry.device_id) std::abort();
    const auto& properties = *stored.get<plist::Dictionary>("Properties");
    if (*properties.get<std::string>("SerialNumber") != entry.serial_number) std::abort();
    const auto device = device_from_list_entry(entry);
    if (device && (device->device_id != entry.device_id || device->udid != entry.serial_number)) {
      std::abort();
    }
    if (entry.connection_type == "USB" &&
        (!device || !std::holds_alternative<UsbConnection>(device->connection))) {
      std::abort();
    }
  }
  return 0;
}
