#pragma once

#include <optional>
#include <string>

#include "util/result.h"

namespace pralix::devicelink {

// The failing result codes of the daemon's Connect reply.
enum class UsbmuxdResultKind { ConnectionRefused, BadCommand, BadDevice, BadUsbVersion };

// The one error of the device link: a kind that code can test and a payload. Only the payload
// of UnexpectedResponse and UnknownErrorType (a text) and of UsbmuxdResult (the sub-kind) is
// shown; the others (the stream's error, the TLS library's, an internal detail) stay for the
// caller's own inspection and never carry key material.
struct DeviceLinkError {
  enum class Kind {
    Socket,
    PemParse,
    Tls,
    TlsVerifierBuild,
    PropertyList,
    Utf8Conversion,
    UnexpectedResponse,
    GetProhibited,
    UnknownErrorType,
    InternalError,
    SessionInactive,
    InvalidHostID,
    NoEstablishedConnection,
    DeviceLocked,
    DeveloperModeNotEnabled,
    UnsupportedWatchKey,
    MalformedCommand,
    CanceledByUser,
    ImageNotMounted,
    UsbmuxdResult,
  };

  Kind kind;
  std::string detail;  // the payload text, where the kind has one
  UsbmuxdResultKind usbmuxd_result = UsbmuxdResultKind::ConnectionRefused;

  friend bool operator==(const DeviceLinkError&, const DeviceLinkError&) = default;
};

// An UnexpectedResponse failure: what the device's reply lacked or held wrongly.
DeviceLinkError unexpected(std::string text);

// The error's display text: "device socket io failed", "unexpected response from device: …" and
// so on, one per kind.
std::string device_link_error_text(const DeviceLinkError& error);

// What a device-link operation gives: its value or the error it failed with.
template <class T>
using LinkResult = Result<T, DeviceLinkError>;

// What an operation that answers nothing gives: nothing, or the error it failed with.
using LinkStatus = std::optional<DeviceLinkError>;

}  // namespace pralix::devicelink
