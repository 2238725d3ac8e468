/*
 * Tests the reading of one Android device into its record, and of the adb device list into a list
 * of records. A function from command text to answer takes the device's place, so a test can
 * script the answers and see what was asked, and in what order. The list parser calls a reader for
 * devices that are ready and have a serial; the others get a record with just a serial and a
 * state. Records are mostly compared as JSON text.
 */
#include "androiddev/android_device.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/android_fixtures.h"
#include "support/answer_files.h"

namespace pralix {
namespace {

using testing::DeviceAnswers;

// A device that answers from a table and keeps every command it was asked, in order.
struct TableDevice {
  DeviceAnswers answers;
  std::vector<std::string> asked;

  DeviceQuery query() {
    // The function holds a pointer to this object, which must therefore outlive it and stay where
    // it is. A command missing from the table gives empty text, as a silent device would, and not
    // none, which means that the device is gone.
    return [this](std::string_view command) {
      asked.emplace_back(command);
      const auto it = answers.find(std::string(command));
      return it == answers.end() ? std::string() : it->second;
    };
  }
};

// The device is taken by reference so that the caller can look at `asked` afterwards.
std::string record_of(TableDevice& device, const std::string& serial) {
  return android_device_to_value(android_device_from(serial, device.query())).dump();
}

TEST(AndroidDevice, APhoneAndAHeadsetGiveTheirWholeRecords) {
  TableDevice phone{testing::samsung_phone()};
  // The whole text is compared, so an added, lost or renamed key fails as well as a wrong value.
  EXPECT_ANSWER(testing::kSamsungAnswer, record_of(phone, testing::kSamsungSerial));
  TableDevice quest{testing::quest_headset()};
  EXPECT_ANSWER(testing::kQuestAnswer, record_of(quest, testing::kQuestSerial));
}

TEST(AndroidDevice, QueriesRunOnceEachInTheirOrder) {
  // The list is cut into parts where optional queries may come in: the older IMEI query goes after
  // this part, and the headset's two go after the next.
  const std::vector<std::string> before_ids = {
      "getprop ro.product.manufacturer",
      "getprop ro.product.model",
      "getprop ro.product.marketname",
      "settings get global device_name",
      "getprop ro.build.version.release",
      "getprop ro.build.version.sdk",
      "getprop ro.build.version.security_patch",
      "getprop ro.serialno",
      "service call iphonesubinfo 4 i32 0 s16 com.android.shell",
      "service call iphonesubinfo 4 i32 1 s16 com.android.shell",
  };
  const std::vector<std::string> after_imei = {
      "dumpsys wifi | grep -i -m5 factory",
      "settings get secure bluetooth_address",
      "getprop ro.boot.hardware.sku",
  };
  const std::vector<std::string> headset = {
      "dumpsys package com.oculus.systemux | grep -m1 versionName",
      "dumpsys OVRRemoteService | grep 'Paired device:'",
  };
  // The battery is asked before the accounts. Its answer is what later tells a phone without
  // accounts from one that has gone.
  const std::vector<std::string> last = {
      "cat /proc/meminfo",
      "df -k /data",
      "dumpsys battery",
      "dumpsys batterystats | grep -m1 'Capacity:'",
      "dumpsys account | grep -E 'Account \\{name='",
  };
  const auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };

  // A phone with an IMEI in slot 0: no fallback query, no headset queries.
  TableDevice phone{testing::samsung_phone()};
  // The record itself is not needed here; the call is made for the commands it leaves in `asked`.
  record_of(phone, "S");
  EXPECT_EQ(phone.asked, joined({before_ids, after_imei, last}));

  // No IMEI from either slot: the older query runs after them; a headset adds its two.
  TableDevice quest{testing::quest_headset()};
  record_of(quest, "Q");
  EXPECT_EQ(quest.asked, joined({before_ids,
                                 {"service call iphonesubinfo 1 s16 com.android.shell"},
                                 after_imei,
                                 headset,
                                 last}));
}

TEST(AndroidDevice, ImeisAreKeptOnceAndTheFallbackOnlyWithoutThem) {
  const std::string slot0 = "service call iphonesubinfo 4 i32 0 s16 com.android.shell";
  const std::string slot1 = "service call iphonesubinfo 4 i32 1 s16 com.android.shell";
  const std::string older = "service call iphonesubinfo 1 s16 com.android.shell";
  const std::string a = "'490154203237518'";
  const std::string b = "'353218039235354'";
  struct Case {
    DeviceAnswers answers;
    std::vector<std::string> imei;
    bool older_asked;
  };
  // The same number in both slots is kept once, and slot 1 alone is enough to skip the older
  // query. The number ending in 517 has a wrong check digit (518 is right), so it counts as no
  // IMEI and the older query runs. 12345 is too short, and the list stays empty.
  const Case cases[] = {
      {{{slot0, a}, {slot1, a}, {older, b}}, {"490154203237518"}, false},
      {{{slot0, a}, {slot1, b}}, {"490154203237518", "353218039235354"}, false},
      {{{slot1, b}, {older, a}}, {"353218039235354"}, false},
      {{{slot0, "'490154203237517'"}, {older, a}}, {"490154203237518"}, true},
      {{{older, "'12345'"}}, {}, true},
  };
  for (const Case& c : cases) {
    TableDevice device{c.answers};
    const AndroidDevice record = android_device_from("S", device.query());
    EXPECT_EQ(record.ids.imei, c.imei);
    EXPECT_EQ(std::count(device.asked.begin(), device.asked.end(), older), c.older_asked ? 1 : 0);
  }
}

TEST(AndroidDevice, ADeviceThatPrintsNothingGivesAnEmptyOkRecord) {
  TableDevice silent;
  // The outer serial is the one passed in, while the one under "ids" is what the device said, here
  // nothing. The battery is an object full of nulls rather than null, because the device was read.
  // The account counts are null, since the battery was silent too.
  EXPECT_EQ(record_of(silent, "ABC"),
            R"({"android":"","battery":{"charging":false,"cycles":null,"design_mah":null,)"
            R"("health_est":false,"health_pct":null,"level_pct":null,"status":"unknown",)"
            R"("temp_c":null},"google_accounts":null,"ids":{"bt_mac":"","imei":[],)"
            R"("model_number":"","serial":"","wifi_mac":""},"model_code":"","model_name":"",)"
            R"("ram_gb":null,"samsung_accounts":null,"security_patch":"","serial":"ABC",)"
            R"("serial_masked":null,"status":"ok","storage_free_gb":null,"storage_gb":null,)"
            R"("vr":null})");
}

TEST(AndroidDevice, ADeviceThatStopsAnsweringHasNoAccountCounts) {
  // Gone after the battery query: the account query gives no answer, however the phone is set up.
  TableDevice phone{testing::samsung_phone()};
  // Only the account query gets none; the rest go to the table as usual.
  const auto gone_at_accounts = [&](std::string_view command) -> std::optional<std::string> {
    if (command.starts_with("dumpsys account")) return std::nullopt;
    return phone.query()(command);
  };
  const AndroidDevice gone = android_device_from("S", gone_at_accounts);
  EXPECT_EQ(gone.google_accounts, std::nullopt);
  EXPECT_EQ(gone.samsung_accounts, std::nullopt);
  EXPECT_EQ(gone.battery->level_pct, 76.0f);  // what came before is kept

  // Still answering, without accounts.
  TableDevice quest{testing::quest_headset()};
  // The headset also gives no account lines, but its battery query was answered, so the silence
  // means 0.
  EXPECT_EQ(android_device_from("Q", quest.query()).google_accounts, 0u);
}

TEST(AndroidDevice, TextsLoseTheirControlCharactersButTheSerialQueriesAsListed) {
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  // The literal is split so that the C does not join the hexadecimal escape before it, nor the
  // digits 12 the octal one.
  const std::string serial(
      "R5\x01"
      "CX\0"
      "12",
      8);
  // The 13 again carries the text past its zero byte. C2 85 is the two-byte form of U+0085, a
  // control character that a check of single ASCII bytes would not catch.
  TableDevice phone{{{"getprop ro.product.model", std::string("Pixel 8\0\x1b[2J\n", 13)},
                     {"getprop ro.product.manufacturer", "goo\x7fgle\xc2\x85\n"},
                     {"getprop ro.serialno", serial + "\n"}}};
  std::vector<std::string> serials_read;
  const auto devices = parse_adb_devices("List of devices attached\n" + serial + "\tdevice\n",
                                         [&](const std::string& listed) {
                                           serials_read.push_back(listed);
                                           return android_device_from(listed, phone.query());
                                         });
  // The reader is handed the serial with its control characters, since adb knows the device by
  // that exact name. They are removed only in the record.
  EXPECT_EQ(serials_read, std::vector<std::string>{serial});
  ASSERT_EQ(devices.size(), 1u);
  const nlohmann::json record = android_device_to_value(devices[0]);
  EXPECT_EQ(record["serial"], "R5CX12");
  EXPECT_EQ(record["ids"]["serial"], "R5CX12");
  // Only the escape byte itself goes; the printable rest of the sequence, [2J, stays as text.
  EXPECT_EQ(record["model_code"], "Pixel 8[2J");
  EXPECT_EQ(record["model_name"], "Google Pixel 8[2J");
  // The first three and last two characters are shown. Four bullets stand for the single X between
  // them, so here their number does not give away the length.
  EXPECT_EQ(record["serial_masked"], "R5C\u2022\u2022\u2022\u202212");
}

TEST(AndroidDevice, ADeviceWithoutASerialIsOneUnreadDevice) {
  std::vector<std::string> read;
  const auto read_device = [&](const std::string& serial) {
    read.push_back(serial);
    return AndroidDevice{.serial = serial, .status = "ok"};
  };
  // The placeholder contains blanks, so a plain split at the first blank would take "(no" for a
  // serial. The last line has no state and gives no record, which leaves three for four lines.
  const auto devices = parse_adb_devices(
      "List of devices attached\n"
      "(no serial number)\tno permissions (missing udev rules? user is in the plugdev group); "
      "see [http://developer.android.com/tools/device.html]\n"
      "(no serial number)  device\n"
      "(no serial number)\tunauthorized\n"
      "(no serial number)\n",
      read_device);
  // Even the one in the "device" state is not read: without a serial it cannot be addressed, so it
  // is listed as offline.
  EXPECT_TRUE(read.empty());
  std::vector<std::string> states;
  for (const auto& d : devices) states.push_back(d.serial + "|" + d.status);
  EXPECT_EQ(states, (std::vector<std::string>{"|offline", "|offline", "|unauthorized"}));
}

TEST(AndroidDevice, AListReadsAtMostTheDevicesABusCarries) {
  std::string list = "List of devices attached\n";
  // Each round adds an emulator, an empty line, a line without a state and one real device, ready
  // when `i` is odd.
  for (int i = 0; i < 200; ++i) {
    list += "emulator-" + std::to_string(5554 + 2 * i) + "\tdevice\n\nlonely\n";
    list += "S" + std::to_string(i) + (i % 2 ? "\tdevice\n" : "\toffline\n");
  }
  size_t read = 0;
  const auto devices = parse_adb_devices(list, [&](const std::string& serial) {
    ++read;
    return AndroidDevice{.serial = serial, .status = "ok"};
  });
  // The skipped lines use up none of the 128 places, so the last record is S127. Of S0 to S127 the
  // 64 odd ones were ready, and the reader is not called for devices past the limit.
  ASSERT_EQ(devices.size(), 128u);
  EXPECT_EQ(devices.back().serial, "S127");
  EXPECT_EQ(read, 64u);
}

TEST(AndroidDevice, TheListGivesARecordPerDeviceInItsState) {
  std::vector<std::string> read;
  const auto read_device = [&](const std::string& serial) {
    read.push_back(serial);
    return AndroidDevice{.serial = serial, .status = "ok", .model_name = "read"};
  };
  // A tab or a run of blanks may part the serial from its state, and the last line counts without
  // a line break. Emulators are passed over even when ready. States other than "device" and
  // "unauthorized", such as recovery, come out as offline.
  const auto devices = parse_adb_devices(
      "List of devices attached\n"
      "R5CX12ABCDE\tdevice\n"
      "emulator-5554\tdevice\n"
      "ABC123\tunauthorized\n"
      "\n"
      "lonely\n"
      "2G0YC1ZF8B0123   offline\n"
      "XYZ\tno permissions (user in plugdev group; are your udev rules wrong?)\n"
      "REC1\trecovery",
      read_device);
  EXPECT_EQ(read, (std::vector<std::string>{"R5CX12ABCDE"}));
  std::vector<std::string> states;
  for (const auto& d : devices) states.push_back(d.serial + " " + d.status);
  EXPECT_EQ(states,
            (std::vector<std::string>{"R5CX12ABCDE ok", "ABC123 unauthorized",
                                      "2G0YC1ZF8B0123 offline", "XYZ offline", "REC1 offline"}));
  // Here the battery is null as a whole, unlike that of a device that was read but stayed silent.
  EXPECT_EQ(android_device_to_value(devices[1]).dump(),
            R"({"android":"","battery":null,"google_accounts":null,"ids":{"bt_mac":"","imei":[],)"
            R"("model_number":"","serial":"","wifi_mac":""},"model_code":"","model_name":"",)"
            R"("ram_gb":null,"samsung_accounts":null,"security_patch":"","serial":"ABC123",)"
            R"("serial_masked":null,"status":"unauthorized","storage_free_gb":null,)"
            R"("storage_gb":null,"vr":null})");

  // The first line is the header, whatever it holds.
  EXPECT_TRUE(parse_adb_devices("R5CX12ABCDE\tdevice\n", read_device).empty());
  EXPECT_TRUE(parse_adb_devices("", read_device).empty());
}

}  // namespace
}  // namespace pralix
