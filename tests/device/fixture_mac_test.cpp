// Whole commands on the two fixture Macs and on a Mac with no tools, through the command table
// built from the inspection-settings file. The expected answers are written by hand from the
// record rules.

#include "support/fixture_mac.h"

#include <gtest/gtest.h>

#include "support/json_records.h"

namespace pralix {
namespace {

using testing::FixtureMac;
using testing::in_answer_order;
using testing::MacModel;

TEST(AppleSiliconMac, SummaryIdsProcessorAndBattery) {
  FixtureMac mac(MacModel::AppleSilicon);
  mac.install();
  // The summary carries the masked serial, the two id commands the whole one.
  EXPECT_EQ(
      mac.call("device_info"),
      R"x({"platform":"macos","model":"MacBook Pro (Mac14,9)","serial_masked":"C02Z••••D6T",)x"
      R"~("os_name":"Darwin","os_version":"macOS 14.5 Sonoma","cpu":"Apple M2 Pro",)~"
      R"~("cores":10,"ram_gb":16.0,"disks":[)~"
      R"~({"name":"Macintosh HD","mount":"/","total_gb":494.4,"avail_gb":316.2,"kind":"ssd"},)~"
      R"~({"name":"Work","mount":"/Volumes/Work","total_gb":1000.2,"avail_gb":250.0,)~"
      R"~("kind":"unknown"}],)~"
      R"~("battery":{"health_pct":97.2,"cycles":41,"design_wh":0.0,"full_wh":0.0,)~"
      R"~("charge_pct":87.0,"os_reported_pct":97.0,"grade":"good"}})~");
  EXPECT_EQ(mac.call("this_ids"),
            R"~({"bt_mac":"F0:18:98:AA:BB:CC","imei":[],"model_number":"MPHE3LL/A",)~"
            R"~("serial":"C02ZX1YQMD6T","wifi_mac":"A4:83:E7:1B:2C:3D"})~");
  EXPECT_EQ(mac.call("full_serial"), R"~("C02ZX1YQMD6T")~");
  EXPECT_EQ(mac.call("cpuz_info"),
            R"~({"arch":"arm64","vendor":"Apple","p_cores":6,"e_cores":4,"cores":10,"threads":10,)~"
            R"~("base_mhz":null,"max_mhz":3504,"e_max_mhz":2424,"l1d_kb":128,"l1i_kb":192,)~"
            R"~("l2_kb":16384,"e_l2_kb":4096,"l3_kb":null,"board_maker":"Apple",)~"
            R"~("board_model":"Mac14,9","board_version":"J414s","ram_type":"LPDDR5",)~"
            R"~("ram_maker":"Micron","ram_speed":null,"ram_slots":null,"ram_slots_used":null,)~"
            R"~("ram_max_gb":null,"ram_soldered":true})~");
  EXPECT_EQ(mac.call("battery_sample"),
            R"~({"pct":87.0,"plugged":false,"watts":15.1,"full_wh":78.0})~");
  EXPECT_EQ(mac.call("gpu_sample"), "null");
  EXPECT_EQ(mac.call("win_extra"), "null");
}

TEST(AppleSiliconMac, HardwareSecurityDeepDetailsAndUpdates) {
  FixtureMac mac(MacModel::AppleSilicon);
  mac.install();
  EXPECT_EQ(
      mac.call("hardware_details"),
      R"~({"sections":[)~"
      R"~({"id":"system","rows":[{"key":"d.model","value":"MacBook Pro (Mac14,9)"},)~"
      R"~({"key":"d.modelNumber","value":"MPHE3LL/A"},{"key":"d.serial","value":"C02Z••••D6T"},)~"
      R"~({"key":"d.os","value":"macOS 14.5 Sonoma"},{"key":"d.firmware","value":"10151.121.1"}]},)~"
      R"~({"id":"cpu","rows":[{"key":"d.chip","value":"Apple M2 Pro"},)~"
      R"~({"key":"d.cores","value":"10"}]},)~"
      R"~({"id":"memory","rows":[{"key":"d.ram","value":"16 GB"}]},)~"
      R"~({"id":"gpu","rows":[{"key":"d.gpu","value":"Apple M2 Pro · 19","fmt":"fmt.gpuCores",)~"
      R"~("args":["Apple M2 Pro","19"]}]},)~"
      R"~({"id":"display","rows":[)~"
      R"~({"key":"d.displayBuiltin","value":"Color LCD · 1512 × 982 @ 120 Hz",)~"
      R"~("fmt":"fmt.displayMain","args":["Color LCD","1512 × 982 @ 120 Hz"]},)~"
      R"~({"key":"d.displayExternal","value":"DELL U2720Q · 3840 × 2160 @ 60 Hz",)~"
      R"~("fmt":"fmt.display","args":["DELL U2720Q","3840 × 2160 @ 60 Hz"]}]},)~"
      R"~({"id":"storage","rows":[{"key":"d.diskSize","value":"494.4 GB"},)~"
      R"~({"key":"d.diskType","value":"SSD"},{"key":"d.diskBus","value":"Apple Fabric"},)~"
      R"~({"key":"d.smart","value":"Verified"}]},)~"
      R"~({"id":"camera","rows":[{"key":"d.camera","value":"FaceTime HD Camera"}]},)~"
      R"~({"id":"audio","rows":[{"key":"d.mic","value":"MacBook Pro Microphone"},)~"
      R"~({"key":"d.speaker","value":"MacBook Pro Speakers"},)~"
      R"~({"key":"d.mic","value":"Microsoft Teams Audio"},)~"
      R"~({"key":"d.speaker","value":"Microsoft Teams Audio"}]},)~"
      R"~({"id":"network","rows":[{"key":"d.wifi","value":"yes"},)~"
      R"~({"key":"d.ethernet","value":"yes"}]}],)~"
      R"~("disk_health":"ok","disk_health_detail":"Verified","driver_issues":[],)~"
      R"~("has_camera":true,"has_mic":true,"has_speaker":true})~");
  EXPECT_EQ(
      mac.call("security_checks"),
      R"~([{"id":"activation_lock","status":"not_detected","detail":"disabled","source":"auto"},)~"
      R"~({"id":"mdm","status":"not_detected","detail":"a=0;b=0;c=0;d=;e=0;f=","source":"auto"},)~"
      R"~({"id":"sip","status":"on","detail":"enabled","source":"auto"},)~"
      R"~({"id":"gatekeeper","status":"on","detail":"","source":"auto"},)~"
      R"~({"id":"filevault","status":"on","detail":"","source":"auto"},)~"
      R"~({"id":"firewall","status":"on","detail":"","source":"auto"},)~"
      R"~({"id":"autoupdate","status":"on","detail":"","source":"auto"}])~");
  EXPECT_EQ(
      mac.call("deep_info"),
      R"~({"model_name":"MacBook Pro (14-inch, 2023)","vendor":"Apple","uptime_secs":100000,)~"
      R"~("mem_total_gb":16.0,"mem_used_gb":9.0,"swap_used_gb":1.0,)~"
      R"~("power":{"charger_connected":false,"charging":false,"charger_watts":null,)~"
      R"~("charge_pct":87,"full_mah":6075,"design_mah":6249,"voltage_v":12.8},)~"
      R"~("wifi":{"connected":true,"standard":"802.11ax","generation":6,"band":"5GHz",)~"
      R"~("channel":"149 (5GHz, 80MHz)","signal_dbm":-52,"signal_pct":null,"noise_dbm":-94,)~"
      R"~("rate_mbps":1200,"supported":"802.11 a/b/g/n/ac/ax"},)~"
      R"~("bluetooth":{"on":true,"chipset":"BCM_4388","connected":["AirPods Pro"],"paired":3},)~"
      R"~("ports":[{"name":"Thunderbolt / USB4","speed":"40 Gb/s","devices":["CalDigit TS4"]},)~"
      R"~({"name":"Thunderbolt / USB4","speed":null,"devices":[]},)~"
      R"~({"name":"Thunderbolt / USB4","speed":"40 Gb/s","devices":[]},)~"
      R"~({"name":"USB","speed":null,"devices":["USB3.1 Hub","Magic Keyboard with Touch ID"]}],)~"
      R"~("soldered":true,"apple_silicon":true})~");
  EXPECT_EQ(mac.call("software_updates"),
            R"~({"os_updates":["macOS Sonoma 14.6-23G80","Safari17.6SonomaAuto-17.6"],"apps":[)~"
            R"~({"name":"firefox","installed":"126.0.1","available":"127.0","source":"brew"},)~"
            R"~({"name":"visual-studio-code","installed":"1.89.1","available":"1.90.1",)~"
            R"~("source":"brew"},)~"
            R"~({"name":"Xcode","installed":"15.3","available":"15.4","source":"appstore"},)~"
            R"~({"name":"Keynote","installed":"13.2","available":"14.0","source":"appstore"}],)~"
            R"~("cli_packages":2,"sources":["softwareupdate","brew","appstore"]})~");
}

// Applications come in the order of the folder listings, which the file system decides.
TEST(AppleSiliconMac, StartupItemsAndApplications) {
  FixtureMac mac(MacModel::AppleSilicon);
  mac.install();
  EXPECT_EQ(mac.call("startup_items"),
            R"([{"name":"com.docker.vmnetd","location":"system"},)"
            R"({"name":"com.google.keystone.agent","location":"user"},)"
            R"({"name":"com.google.keystone.agent","location":"all"},)"
            R"({"name":"com.google.keystone.daemon","location":"system"},)"
            R"({"name":"com.logi.optionsplus","location":"all"},)"
            R"({"name":"com.spotify.webhelper","location":"user"}])");
  const std::string apps = mac.call("list_apps");
  EXPECT_EQ(
      apps,
      in_answer_order(
          apps,
          {R"({"id":"/Applications/Safari.app","name":"Safari","version":"17.5",)"
           R"("publisher":null,"bytes":13631488,"last_used":1717957800,"installed":null,)"
           R"("store":false,"system":true})",
           R"({"id":"/Applications/Xcode.app","name":"Xcode","version":"15.4",)"
           R"("publisher":null,"bytes":12884901888,"last_used":1714558830,"installed":null,)"
           R"("store":true,"system":true})",
           R"({"id":"/Applications/Magnet.app","name":"Magnet","version":"2.14.0",)"
           R"("publisher":null,"bytes":14008320,"last_used":null,"installed":null,)"
           R"("store":true,"system":false})",
           R"({"id":"/Applications/Utilities/Blackmagic Disk Speed Test.app",)"
           R"("name":"Blackmagic Disk Speed Test","version":"3.4.2","publisher":null,)"
           R"("bytes":55296000,"last_used":1703404800,"installed":null,"store":true,)"
           R"("system":false})",
           R"({"id":"/Applications/Pralix.app","name":"Pralix","version":"0.3.3",)"
           R"("publisher":null,"bytes":20971520,"last_used":1717995600,"installed":null,)"
           R"("store":false,"system":true})",
           R"~({"id":"/Applications/zoom.us.app","name":"zoom.us","version":"6.0.11 (35001)",)~"
           R"("publisher":null,"bytes":512000000,"last_used":1709388916,"installed":null,)"
           R"("store":false,"system":false})"},
          {R"({"id":"/Users/pralix/Applications/Chrome Apps.localized/YouTube.app",)"
           R"("name":"YouTube","version":"1.0","publisher":null,"bytes":1048576,)"
           R"("last_used":null,"installed":null,"store":false,"system":false})"}));
}

TEST(IntelMac, StartupItemsAndApplications) {
  FixtureMac mac(MacModel::Intel);
  mac.install();
  EXPECT_EQ(mac.call("startup_items"),
            R"([{"name":"com.jamf.management.agent","location":"all"},)"
            R"({"name":"com.jamf.management.daemon","location":"system"},)"
            R"({"name":"com.microsoft.autoupdate.helper","location":"system"}])");
  const std::string apps = mac.call("list_apps");
  EXPECT_EQ(
      apps,
      in_answer_order(
          apps, {R"({"id":"/Applications/Microsoft Word.app","name":"Microsoft Word",)"
                 R"("version":"16.86","publisher":null,"bytes":2560000000,"last_used":1717750800,)"
                 R"("installed":null,"store":false,"system":false})",
                 R"({"id":"/Applications/Self Service.app","name":"Self Service",)"
                 R"("version":"10.52.0","publisher":null,"bytes":153600000,"last_used":1705337100,)"
                 R"("installed":null,"store":false,"system":false})",
                 R"({"id":"/Applications/Safari.app","name":"Safari","version":"17.6",)"
                 R"("publisher":null,"bytes":13312000,"last_used":1717918200,"installed":null,)"
                 R"("store":false,"system":true})"}));
}

TEST(IntelMac, HardwareSecurityDeepDetailsAndUpdates) {
  FixtureMac mac(MacModel::Intel);
  mac.install();
  EXPECT_EQ(
      mac.call("hardware_details"),
      R"~({"sections":[)~"
      R"~({"id":"system","rows":[{"key":"d.model","value":"MacBook Pro (MacBookPro16,1)"},)~"
      R"~({"key":"d.modelNumber","value":"MVVK2LL/A"},{"key":"d.serial","value":"C02C••••D6M"},)~"
      R"~({"key":"d.os","value":"macOS 12.7.6 Monterey"},)~"
      R"~({"key":"d.firmware","value":"2022.100.22.0.0 (iBridge: 21.16.5077.0.0,0)"}]},)~"
      R"~({"id":"cpu","rows":[{"key":"d.chip","value":"8-Core Intel Core i9"},)~"
      R"~({"key":"d.cores","value":"8"}]},)~"
      R"~({"id":"memory","rows":[{"key":"d.ram","value":"32 GB"}]},)~"
      R"~({"id":"gpu","rows":[{"key":"d.gpu","value":"Intel UHD Graphics 630"},)~"
      R"~({"key":"d.gpu","value":"AMD Radeon Pro 5500M"},{"key":"d.vram","value":"4 GB"}]},)~"
      R"~({"id":"display","rows":[)~"
      R"~({"key":"d.displayExternal","value":"LG HDR 4K · 2560 × 1440 @ 59.95Hz",)~"
      R"~("fmt":"fmt.display","args":["LG HDR 4K","2560 × 1440 @ 59.95Hz"]},)~"
      R"~({"key":"d.displayBuiltin","value":"Color LCD · 1536 × 960 @ 60 Hz",)~"
      R"~("fmt":"fmt.displayMain","args":["Color LCD","1536 × 960 @ 60 Hz"]}]},)~"
      R"~({"id":"storage","rows":[{"key":"d.diskSize","value":"500.0 GB"},)~"
      R"~({"key":"d.diskType","value":"SSD"},{"key":"d.diskBus","value":"PCI-Express"},)~"
      R"~({"key":"d.smart","value":"Failing"}]},)~"
      R"~({"id":"camera","rows":[{"key":"d.camera","value":"FaceTime HD Camera (Built-in)"}]},)~"
      R"~({"id":"audio","rows":[{"key":"d.mic","value":"MacBook Pro Microphone"},)~"
      R"~({"key":"d.speaker","value":"MacBook Pro Speakers"},)~"
      R"~({"key":"d.speaker","value":"LG HDR 4K"}]},)~"
      R"~({"id":"network","rows":[{"key":"d.wifi","value":"yes"}]}],)~"
      R"~("disk_health":"fail","disk_health_detail":"Failing","driver_issues":[],)~"
      R"~("has_camera":true,"has_mic":true,"has_speaker":true})~");
  EXPECT_EQ(mac.call("security_checks"),
            R"~([{"id":"activation_lock","status":"detected","detail":"enabled","source":"auto"},)~"
            R"~({"id":"mdm","status":"warn",)~"
            R"~("detail":"a=0;b=1;c=0;d=deviceenrollment.apple.com,iprofiles.apple.com;e=0;)~"
            R"~(f=com.apple.ManagedClient.enroll","source":"auto"},)~"
            R"~({"id":"sip","status":"off","detail":"disabled","source":"auto"},)~"
            R"~({"id":"gatekeeper","status":"off","detail":"","source":"auto"},)~"
            R"~({"id":"filevault","status":"off","detail":"","source":"auto"},)~"
            R"~({"id":"firewall","status":"off","detail":"","source":"auto"},)~"
            R"~({"id":"autoupdate","status":"off","detail":"","source":"auto"}])~");
  EXPECT_EQ(
      mac.call("deep_info"),
      R"~({"model_name":null,"vendor":"Apple","uptime_secs":1000000,)~"
      R"~("mem_total_gb":32.0,"mem_used_gb":20.0,"swap_used_gb":2.0,)~"
      R"~("power":{"charger_connected":true,"charging":true,"charger_watts":96,)~"
      R"~("charge_pct":64,"full_mah":7412,"design_mah":8790,"voltage_v":12.7},)~"
      R"~("wifi":{"connected":true,"standard":"802.11n","generation":4,"band":"2GHz",)~"
      R"~("channel":"6 (2GHz, 20MHz)","signal_dbm":-67,"signal_pct":null,"noise_dbm":-90,)~"
      R"~("rate_mbps":144,"supported":"802.11 a/b/g/n/ac"},)~"
      R"~("bluetooth":{"on":true,"chipset":"BCM_4364B3","connected":[],"paired":1},)~"
      R"~("ports":[{"name":"Thunderbolt / USB4","speed":"40 Gb/s","devices":[]},)~"
      R"~({"name":"Thunderbolt / USB4","speed":"40 Gb/s","devices":[]},)~"
      R"~({"name":"USB","speed":null,)~"
      R"~("devices":["Apple T2 Bus","Touch Bar Backlight","Apple Internal Keyboard / Trackpad"]}],)~"
      R"~("soldered":false,"apple_silicon":false})~");
  // Offline: the system-update tool failed without listing anything, so it is no source.
  EXPECT_EQ(mac.call("software_updates"),
            R"~({"os_updates":[],"apps":[],"cli_packages":3,"sources":["brew"]})~");
}

TEST(MacWithoutTools, EveryCommandAnswersItsEmptyForm) {
  const FixtureMac mac(MacModel::AppleSilicon);
  EXPECT_EQ(
      mac.call("device_info"),
      R"~({"platform":"macos","model":"Mac","serial_masked":null,"os_name":"Darwin",)~"
      R"~("os_version":"macOS 14.5 Sonoma","cpu":"Apple M2 Pro","cores":10,"ram_gb":16.0,)~"
      R"~("disks":[)~"
      R"~({"name":"Macintosh HD","mount":"/","total_gb":494.4,"avail_gb":316.2,"kind":"ssd"},)~"
      R"~({"name":"Work","mount":"/Volumes/Work","total_gb":1000.2,"avail_gb":250.0,)~"
      R"~("kind":"unknown"}],"battery":null})~");
  EXPECT_EQ(mac.call("this_ids"),
            R"~({"bt_mac":"","imei":[],"model_number":"","serial":"","wifi_mac":""})~");
  EXPECT_EQ(mac.call("full_serial"), "null");
  EXPECT_EQ(mac.call("cpuz_info"),
            R"~({"arch":"","vendor":"Intel","p_cores":null,"e_cores":null,"cores":null,)~"
            R"~("threads":null,"base_mhz":null,"max_mhz":null,"e_max_mhz":null,"l1d_kb":null,)~"
            R"~("l1i_kb":null,"l2_kb":null,"e_l2_kb":null,"l3_kb":null,"board_maker":"Apple",)~"
            R"~("board_model":null,"board_version":null,"ram_type":null,"ram_maker":null,)~"
            R"~("ram_speed":null,"ram_slots":null,"ram_slots_used":null,"ram_max_gb":null,)~"
            R"~("ram_soldered":false})~");
  EXPECT_EQ(mac.call("battery_sample"), "null");
  EXPECT_EQ(mac.call("gpu_sample"), "null");
  EXPECT_EQ(mac.call("win_extra"), "null");
  // Only the system reader's facts remain; no device was ruled out, so every test is offered.
  EXPECT_EQ(mac.call("hardware_details"),
            R"~({"sections":[{"id":"system","rows":[{"key":"d.os","value":"macOS 14.5 Sonoma"}]},)~"
            R"~({"id":"network","rows":[{"key":"d.wifi","value":"no"},)~"
            R"~({"key":"d.ethernet","value":"yes"}]}],)~"
            R"~("disk_health":"unknown","disk_health_detail":"","driver_issues":[],)~"
            R"~("has_camera":true,"has_mic":true,"has_speaker":true})~");
  // A `defaults` that cannot start leaves automatic updates unknown, and a `launchctl` that
  // cannot start leaves the management services out of the detail.
  EXPECT_EQ(
      mac.call("security_checks"),
      R"~([{"id":"activation_lock","status":"unknown","detail":"not_reported","source":"auto"},)~"
      R"~({"id":"mdm","status":"unknown","detail":"a=0;b=0;c=0;d=;e=0","source":"auto"},)~"
      R"~({"id":"sip","status":"unknown","detail":"not_reported","source":"auto"},)~"
      R"~({"id":"gatekeeper","status":"unknown","detail":"","source":"auto"},)~"
      R"~({"id":"filevault","status":"unknown","detail":"","source":"auto"},)~"
      R"~({"id":"firewall","status":"unknown","detail":"","source":"auto"},)~"
      R"~({"id":"autoupdate","status":"unknown","detail":"","source":"auto"}])~");
  EXPECT_EQ(mac.call("deep_info"),
            R"~({"model_name":null,"vendor":"Apple","uptime_secs":100000,"mem_total_gb":16.0,)~"
            R"~("mem_used_gb":9.0,"swap_used_gb":1.0,"power":null,"wifi":null,"bluetooth":null,)~"
            R"~("ports":[],"soldered":false,"apple_silicon":false})~");
  EXPECT_EQ(mac.call("software_updates"),
            R"~({"os_updates":[],"apps":[],"cli_packages":0,"sources":[]})~");
  EXPECT_EQ(mac.call("startup_items"), "[]");
  EXPECT_EQ(mac.call("list_apps"), "[]");
}

}  // namespace
}  // namespace pralix
