/*
 * Reads the attached iPhones and iPads through the USB multiplexing daemon and returns them as a
 * JSON array. The blocking entry point runs a coroutine that lists the daemon's devices, starts
 * one read for each distinct USB device and waits for them all under one deadline. Each read
 * connects to lockdown, opens a session with the pairing record, asks for the values and then
 * fetches the battery over a separate relay. Failures become a status or an empty field in the
 * record, so one device's trouble does not remove the others from the list.
 */
#include "iosdev/ios_reader.h"

#include <set>

#include "devicelink/provider/provider.h"
#include "devicelink/run.h"
#include "devicelink/services/diagnostics_relay.h"
#include "devicelink/services/lockdown.h"
#include "iosdev/ios_model_name.h"
#include "iosdev/ios_udids.h"
#include "util/mask_serial.h"
#include "util/strings.h"

namespace pralix {
namespace {

using namespace devicelink;

constexpr const char* kLabel = "Pralix";

// A failed request and an answer that is not a text both give "", so callers test only for
// emptiness.
asio::awaitable<std::string> value_text(DeviceConnection& lockdown, std::string key) {
  co_return lockdown_value_text(
      co_await lockdown_get_value(lockdown, std::move(key), std::nullopt));
}

// The GetValue series on an open session. A failed request leaves its field empty; the next one
// is still sent.
asio::awaitable<void> read_values(DeviceConnection& lockdown, IosDevice& d) {
  d.name = co_await value_text(lockdown, "DeviceName");
  // Read before the model name and the version, which both depend on it. If this request fails,
  // the model name is built from an empty identifier and the system is called iOS.
  d.product_type = co_await value_text(lockdown, "ProductType");
  d.model_name = ios_model_name(d.product_type);
  const std::string version = co_await value_text(lockdown, "ProductVersion");
  if (!version.empty()) {
    d.ios = (d.product_type.starts_with("iPad") ? "iPadOS " : "iOS ") + version;
  }
  d.ids.serial = co_await value_text(lockdown, "SerialNumber");
  // Masked only when there is a serial, so that a failed request leaves serial_masked null and not
  // a masked empty text.
  if (!d.ids.serial.empty()) d.serial_masked = mask_serial(d.ids.serial);
  for (const char* key :
       {"InternationalMobileEquipmentIdentity", "InternationalMobileEquipmentIdentity2"}) {
    // Empty answers are skipped, so the list may hold none, one or two numbers, and a position in
    // it does not tell which key gave it.
    std::string imei = co_await value_text(lockdown, key);
    if (!imei.empty()) d.ids.imei.push_back(std::move(imei));
  }
  d.ids.wifi_mac = upper_case(co_await value_text(lockdown, "WiFiAddress"));
  d.ids.bt_mac = upper_case(co_await value_text(lockdown, "BluetoothAddress"));
  d.ids.model_number = co_await value_text(lockdown, "ModelNumber");
  // The region is appended to the model number: "MQ0G3" and "LL/A" give "MQ0G3LL/A". If one
  // request fails, the other part stands alone.
  d.ids.model_number += co_await value_text(lockdown, "RegionInfo");
  // Naming a domain without a key asks for the whole domain, so one request serves both storage
  // figures.
  const auto usage = co_await lockdown_get_value(lockdown, std::nullopt, "com.apple.disk_usage");
  if (const auto* domain = usage ? usage->get_if<plist::Dictionary>() : nullptr) {
    d.storage_gb = disk_usage_gb(*domain, "TotalDiskCapacity");
    d.storage_free_gb = disk_usage_gb(*domain, "AmountDataAvailable");
  }
}

// The battery registry through the diagnostics relay, which is then sent Goodbye whatever the
// registry request gave; nothing when the relay cannot be opened or has no registry.
asio::awaitable<std::optional<IosBattery>> read_battery(const DeviceProvider& provider) {
  auto relay = co_await open_diagnostics_relay(provider);
  if (!relay) co_return std::nullopt;
  std::optional<IosBattery> battery;
  const auto registry = co_await diagnostics_relay_ioregistry(*relay, "AppleSmartBattery");
  // Two checks: the request must have succeeded, and its answer must hold a registry.
  if (registry && *registry) battery = battery_from_registry(**registry);
  (void)co_await diagnostics_relay_goodbye(*relay);
  co_return battery;
}

// The daemon's attached devices; not `reached` when it cannot be reached, none when it refuses
// the list.
struct DaemonList {
  bool reached = false;
  std::vector<UsbmuxdDevice> devices;
};

asio::awaitable<DaemonList> daemon_list(UsbmuxdAddress address) {
  auto daemon = co_await open_usbmuxd_socket(std::move(address), 0);
  if (!daemon) co_return DaemonList{};
  auto attached = co_await usbmuxd_list_devices(*daemon);
  // A refused list still counts as reached, so the caller reports no devices instead of a missing
  // daemon.
  if (!attached) co_return DaemonList{.reached = true};
  co_return DaemonList{.reached = true, .devices = std::move(*attached)};
}

// A device still being read when the call's time is up: as one whose lockdown port could not be
// reached in time.
IosDevice not_read_in_time(std::string udid) {
  // The status keeps its default "error", which goes with the detail text set below.
  IosDevice d;
  d.udid = std::move(udid);
  d.detail = device_link_error_text({DeviceLinkError::Kind::Socket, "timed out"});
  return d;
}

}  // namespace

asio::awaitable<IosDevice> ios_device_details(UsbmuxdAddress address, UsbmuxdDevice entry) {
  IosDevice d;
  d.udid = entry.udid;
  // Lives in this coroutine's frame until the end, as the battery read holds a reference to it
  // across its waits.
  const UsbmuxdProvider provider(std::move(address), entry.device_id, entry.udid, entry.device_id,
                                 kLabel);
  auto lockdown = co_await provider.connect(kLockdownPort);
  if (!lockdown) {
    d.detail = device_link_error_text(lockdown.error());
    co_return d;
  }
  const auto record = co_await provider.pairing_record();
  // Without a pairing record no session is tried. A true result from the session start means that
  // it failed; either case is reported as "locked", with only the udid filled in.
  if (!record || co_await lockdown_start_session(*lockdown, *record)) {
    d.status = "locked";
    co_return d;
  }
  co_await read_values(*lockdown, d);
  d.battery = co_await read_battery(provider);
  // "ok" says that the session opened, not that every value arrived: failed requests and a missing
  // battery leave their fields empty.
  d.status = "ok";
  co_return d;
}

asio::awaitable<std::vector<IosDevice>> ios_list_devices(UsbmuxdAddress address,
                                                         std::chrono::milliseconds limit) {
  // One deadline covers both the list and the reads: of 15000 ms, a list that takes 2000 leaves
  // 13000 for the devices.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const auto listed = co_await by(daemon_list(address), deadline);
  std::vector<IosDevice> devices;
  // A list that is not ready in time gives an empty result, unlike an unreachable daemon, which
  // gives one "no_usbmuxd" record.
  if (!listed) co_return devices;
  if (!listed->reached) {
    IosDevice unreachable;
    unreachable.status = "no_usbmuxd";
    devices.push_back(std::move(unreachable));
    co_return devices;
  }
  std::set<std::string> seen;
  std::vector<std::string> udids;
  std::vector<asio::awaitable<IosDevice>> reads;
  for (const UsbmuxdDevice& entry : listed->devices) {
    if (!std::holds_alternative<UsbConnection>(entry.connection)) continue;
    // The daemon may list a device more than once; the first USB entry for a udid is the one that
    // is read.
    if (!seen.insert(entry.udid).second) continue;
    udids.push_back(entry.udid);
    // Grows in step with udids, so index i means the same device in both. The coroutine takes its
    // arguments by value and so does not depend on the loop's entry.
    reads.push_back(ios_device_details(address, entry));
  }
  auto read = co_await all_by(std::move(reads), deadline);
  for (std::size_t i = 0; i < read.size(); ++i) {
    // A read without a result by the deadline still yields a record, with its udid taken from the
    // parallel list.
    devices.push_back(read[i] ? std::move(*read[i]) : not_read_in_time(udids[i]));
  }
  co_return devices;
}

// Blocks the calling thread until the listing finishes, which env.ios_devices_limit bounds.
nlohmann::json read_ios_devices(const InspectEnv& env) {
  nlohmann::json list = nlohmann::json::array();
  for (const IosDevice& d :
       run_to_completion(ios_list_devices(usbmuxd_address(env), env.ios_devices_limit))) {
    list.push_back(ios_device_to_value(d));
  }
  return list;
}

}  // namespace pralix
