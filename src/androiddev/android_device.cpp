/*
 * Builds the JSON records of the attached Android devices. The tool's device list is split into
 * lines; a line in the state "device" is read through a series of shell queries, and the others
 * become records with a serial and a status alone. The reading takes its queries as a function, so
 * it does not depend on how they reach the device. A query without an answer mostly reads as empty
 * text, which leaves its field empty or none while the rest of the record is still filled.
 */
#include "androiddev/android_device.h"

#include "androiddev/adb_list.h"
#include "androiddev/adb_tool.h"
#include "androiddev/android_accounts.h"
#include "androiddev/android_figures.h"
#include "androiddev/android_ids.h"
#include "androiddev/android_naming.h"
#include "util/json_writer.h"
#include "util/mask_serial.h"
#include "util/strings.h"

namespace pralix {
namespace {

// What a query printed, "" when it gave no answer.
std::string printed(const DeviceQuery& query, std::string_view command) {
  return query(command).value_or("");
}

// The trim takes off the line break after the value, so a property that is not set and a query
// without an answer both give "".
std::string getprop(const DeviceQuery& query, std::string_view property) {
  return std::string(trim(printed(query, "getprop " + std::string(property))));
}

std::string imei_query(int slot) {
  return "service call iphonesubinfo 4 i32 " + std::to_string(slot) + " s16 com.android.shell";
}

// The valid IMEIs of both slots, the second only when it differs; the older single-slot query
// only when neither slot gave one.
std::vector<std::string> read_imeis(const DeviceQuery& query) {
  std::vector<std::string> imeis;
  if (auto first = imei_from_service_call(printed(query, imei_query(0)))) imeis.push_back(*first);
  if (auto second = imei_from_service_call(printed(query, imei_query(1)))) {
    // With the same number in both slots the list holds it once; with slot 0 silent, slot 1's
    // number becomes the first and only entry.
    if (imeis.empty() || imeis.front() != *second) imeis.push_back(*second);
  }
  if (imeis.empty()) {
    if (auto only = imei_from_service_call(
            printed(query, "service call iphonesubinfo 1 s16 com.android.shell"))) {
      imeis.push_back(*only);
    }
  }
  return imeis;
}

nlohmann::json headset_to_value(const HeadsetInfo& headset) {
  nlohmann::json controllers = nlohmann::json::array();
  for (const HeadsetController& c : headset.controllers) {
    controllers.push_back(headset_controller_to_value(c));
  }
  return {{"horizon", headset.horizon}, {"controllers", std::move(controllers)}};
}

// A record that is not read: its serial and status alone.
AndroidDevice unread_device(std::string serial, std::string status) {
  return {.serial = std::move(serial), .status = std::move(status)};
}

}  // namespace

// Fields without a value are written as null, so a record has the same keys whatever was read,
// also for a device that was not read at all.
nlohmann::json android_device_to_value(const AndroidDevice& device) {
  nlohmann::json value = {
      {"serial", device.serial},
      {"status", device.status},
      {"model_name", device.model_name},
      {"model_code", device.model_code},
      {"android", device.android},
      {"security_patch", device.security_patch},
      {"serial_masked", value_or_null(device.serial_masked)},
      {"ram_gb", value_or_null(device.ram_gb)},
      {"storage_gb", value_or_null(device.storage_gb)},
      {"storage_free_gb", value_or_null(device.storage_free_gb)},
      {"battery",
       device.battery ? android_battery_to_value(*device.battery) : nlohmann::json(nullptr)},
      {"google_accounts", value_or_null(device.google_accounts)},
      {"samsung_accounts", value_or_null(device.samsung_accounts)},
      {"ids", device_ids_to_value(device.ids)},
      {"vr", device.vr ? headset_to_value(*device.vr) : nlohmann::json(nullptr)},
  };
  drop_control_chars(value);
  return value;
}

// The status is "ok" from the start and no query changes it, so the caller must pass only devices
// that the tool lists as ready.
AndroidDevice android_device_from(const std::string& serial, const DeviceQuery& query) {
  AndroidDevice device{.serial = serial, .status = "ok"};
  NamingProps naming;
  naming.manufacturer = getprop(query, "ro.product.manufacturer");
  naming.model = getprop(query, "ro.product.model");
  naming.market_name = getprop(query, "ro.product.marketname");
  naming.device_name = std::string(trim(printed(query, "settings get global device_name")));
  device.model_code = naming.model;
  device.model_name = android_model_name(naming);

  const std::string release = getprop(query, "ro.build.version.release");
  const std::string sdk = getprop(query, "ro.build.version.sdk");
  device.security_patch = getprop(query, "ro.build.version.security_patch");
  // This serial is the one the phone reports about itself; device.serial stays the name the tool
  // lists it under, which the queries are addressed by. The masked form comes from the phone's own
  // and stays none when that is empty.
  device.ids.serial = getprop(query, "ro.serialno");
  if (!device.ids.serial.empty()) device.serial_masked = mask_serial(device.ids.serial);

  device.ids.imei = read_imeis(query);
  device.ids.wifi_mac = wifi_mac_from(printed(query, "dumpsys wifi | grep -i -m5 factory"));
  device.ids.bt_mac =
      normalize_mac(printed(query, "settings get secure bluetooth_address")).value_or("");
  const std::string sku = getprop(query, "ro.boot.hardware.sku");
  // The hardware SKU is preferred as the model number, and the plain model stands in where the
  // phone gives no SKU.
  device.ids.model_number = sku.empty() ? naming.model : sku;

  std::string horizon;
  if (is_headset_maker(naming.manufacturer)) {
    // Replaces the name worked out above for phones; model_code keeps the model as the device
    // reports it.
    device.model_name = headset_model_name(naming.model);
    horizon = horizon_version(
        printed(query, "dumpsys package com.oculus.systemux | grep -m1 versionName"));
    device.vr = HeadsetInfo{
        .horizon = horizon,
        .controllers = headset_controllers_from(
            printed(query, "dumpsys OVRRemoteService | grep 'Paired device:'")),
    };
  }
  // Has to come after the headset branch, which fills horizon; for other devices it is still "".
  device.android = android_version_text(release, sdk, horizon);

  device.ram_gb = ram_gb_from_meminfo(printed(query, "cat /proc/meminfo"));
  const DataPartition data = data_partition_from_df(printed(query, "df -k /data"));
  device.storage_gb = data.total_gb;
  device.storage_free_gb = data.free_gb;

  // Kept as the optional because it is used twice: for the battery figures, and below to tell a
  // phone without accounts from one that has stopped answering. If the account query prints
  // nothing, a battery text makes both counts 0, and an empty one leaves both none.
  const std::optional<std::string> battery = query("dumpsys battery");
  device.battery = android_battery_from(
      battery.value_or(""), printed(query, "dumpsys batterystats | grep -m1 'Capacity:'"));
  const AccountCounts accounts =
      read_accounts(query("dumpsys account | grep -E 'Account \\{name='"), battery);
  device.google_accounts = accounts.google;
  device.samsung_accounts = accounts.samsung;
  return device;
}

std::vector<AndroidDevice> parse_adb_devices(
    std::string_view device_list,
    const std::function<AndroidDevice(const std::string& serial)>& read_device) {
  std::vector<AndroidDevice> devices;
  for (AdbListLine& line : adb_device_lines(device_list, true)) {
    // front() needs at least one word after the serial, which the true passed to adb_device_lines
    // ensures by leaving out lines without a state. The state is a view into device_list, so
    // moving the serial out of the line below does not touch it.
    const std::string_view state = line.rest.front();
    // A device without a serial cannot be named to the tool, so it cannot be read.
    if (state == "device" && !line.serial.empty()) {
      devices.push_back(read_device(line.serial));
    } else {
      // Every state but "unauthorized" becomes "offline" here, and so does a ready device listed
      // without a serial.
      devices.push_back(unread_device(std::move(line.serial),
                                      state == "unauthorized" ? "unauthorized" : "offline"));
    }
  }
  return devices;
}

AndroidDevice android_device_details(const InspectEnv& env, const std::string& adb,
                                     const std::string& serial) {
  // Each device gets a shell of its own, so one that hangs silences only its own remaining queries
  // and the next device is still read.
  return android_device_from(serial, AdbDeviceShell(env, adb, serial));
}

nlohmann::json read_android_devices(const InspectEnv& env, AdbServerWatch& watch) {
  nlohmann::json records = nlohmann::json::array();
  const auto adb = find_adb(env);
  if (!adb) {
    // A missing tool gives one record with an empty serial, which sets it apart from the empty
    // array returned when the tool lists no device.
    records.push_back(android_device_to_value(unread_device("", "no_adb")));
    return records;
  }
  // Must come before the run below: the run may start a server, and asking afterwards would find
  // that one and take it for one that was there already.
  watch_tool_run(env, watch);
  // The list must stay a named local while it is parsed, as the parsed lines hold views into it. A
  // run that fails or times out leaves it empty, and so gives no records.
  const std::string list = run_adb(env, *adb, {"devices"}, env.adb_list_limit_secs).text;
  const auto read = [&](const std::string& serial) {
    return android_device_details(env, *adb, serial);
  };
  for (const AndroidDevice& device : parse_adb_devices(list, read)) {
    records.push_back(android_device_to_value(device));
  }
  return records;
}

}  // namespace pralix
