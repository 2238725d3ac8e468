#pragma once

#include <map>
#include <string>

#include "support/fake_adb.h"

namespace pralix::testing {

// Two devices as a bridge tool would report them: every shell command text that the reader asks
// them, with what the device prints. A command they do not list prints nothing.
using DeviceAnswers = std::map<std::string, std::string>;

// A Galaxy S24 Ultra with two SIMs, a Google and a Samsung account, and the maker's own battery
// health figure.
const DeviceAnswers& samsung_phone();
constexpr const char* kSamsungSerial = "R5CX12ABCDE";
// Its record: the answer file "android/samsung_phone".
constexpr const char* kSamsungAnswer = "android/samsung_phone";

// A Quest 3 on Horizon OS 72 with two paired controllers, one reported twice, and no SIM.
const DeviceAnswers& quest_headset();
constexpr const char* kQuestSerial = "2G0YC1ZF8B0123";
constexpr const char* kQuestAnswer = "android/quest_headset";

// Makes the fake tool answer the device's queries under `serial`.
void install_device(FakeAdb& adb, const std::string& serial, const DeviceAnswers& answers);

}  // namespace pralix::testing
