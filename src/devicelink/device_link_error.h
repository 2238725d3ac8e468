#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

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

// The error's display text: "device socket io failed", "unexpected response from device: …" and
// so on, one per kind.
std::string device_link_error_text(const DeviceLinkError& error);

// What a device-link operation gives: its value or the error it failed with.
template <class T>
class [[nodiscard]] LinkResult {
 public:
  LinkResult(T value) : v_(std::move(value)) {}
  LinkResult(DeviceLinkError error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  DeviceLinkError& error() { return std::get<1>(v_); }
  const DeviceLinkError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, DeviceLinkError> v_;
};

// What an operation that answers nothing gives: nothing, or the error it failed with.
using LinkStatus = std::optional<DeviceLinkError>;

}  // namespace pralix::devicelink
