#pragma once

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "devicelink/usbmuxd/usbmuxd.h"
#include "support/temp_dir.h"

namespace pralix::testing {

// The stand-in daemon and devices of tests/support/standin/usbmuxd_standin.py (its config is
// described there), started as a child on a socket in a temporary folder and stopped at the
// end. The record of what it received and sent is copied to the build's transcript folder, which
// seeds the fuzzers.
class UsbmuxdStandIn {
 public:
  explicit UsbmuxdStandIn(const nlohmann::json& config = nlohmann::json::object());
  ~UsbmuxdStandIn();
  UsbmuxdStandIn(const UsbmuxdStandIn&) = delete;
  UsbmuxdStandIn& operator=(const UsbmuxdStandIn&) = delete;

  const std::string& socket_path() const { return socket_; }
  devicelink::UsbmuxdAddress address() const;

  // Every message and handshake event so far, in order.
  std::vector<nlohmann::json> record() const;
  // The messages of one channel ("usbmuxd", "lockdown", "relay") in one direction ("in" or
  // "out").
  std::vector<nlohmann::json> messages(const std::string& channel,
                                       const std::string& direction = "in") const;
  // The DER bytes of a certificate of a set ("sha256", "sha1"): "root", "host", "device", ...
  std::vector<std::uint8_t> certificate_der(const std::string& set, const std::string& name) const;

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  int stdin_ = -1;
  std::string socket_, record_, certs_;
};

}  // namespace pralix::testing
