/*
 * Builds the device link's errors and turns them into display text. The text depends on the kind
 * first; two kinds append or embed their detail, and a daemon result is looked up by its sub-kind.
 */
#include "devicelink/device_link_error.h"

namespace pralix::devicelink {
namespace {

const char* usbmuxd_result_text(UsbmuxdResultKind kind) {
  switch (kind) {
    case UsbmuxdResultKind::ConnectionRefused:
      return "device refused connection";
    case UsbmuxdResultKind::BadCommand:
      return "bad command";
    case UsbmuxdResultKind::BadDevice:
      return "bad device";
    case UsbmuxdResultKind::BadUsbVersion:
      return "usb bad version";
  }
  // Reached only by a value outside the enumeration. Without a default label, compilers can warn
  // when a new enumerator has no case.
  return "";
}

}  // namespace

DeviceLinkError unexpected(std::string text) {
  return {DeviceLinkError::Kind::UnexpectedResponse, std::move(text)};
}

// The detail of most kinds is dropped here. An oversized message, which read_framed reports as
// PropertyList with its byte count, shows just "io on plist", so a caller that wants the count
// must read error.detail.
std::string device_link_error_text(const DeviceLinkError& error) {
  using Kind = DeviceLinkError::Kind;
  switch (error.kind) {
    case Kind::Socket:
      return "device socket io failed";
    case Kind::PemParse:
      return "PEM parse failed";
    case Kind::Tls:
      return "TLS error";
    case Kind::TlsVerifierBuild:
      return "TLS verification build failed";
    case Kind::PropertyList:
      return "io on plist";
    case Kind::Utf8Conversion:
      return "can't convert bytes to utf8";
    case Kind::UnexpectedResponse:
      return "unexpected response from device: " + error.detail;
    case Kind::GetProhibited:
      return "this request was prohibited";
    case Kind::UnknownErrorType:
      return "unknown error `" + error.detail + "` returned from device";
    case Kind::InternalError:
      return "internal error";
    case Kind::SessionInactive:
      return "no SSL session is active";
    case Kind::InvalidHostID:
      return "device does not have pairing file";
    case Kind::NoEstablishedConnection:
      return "no established connection";
    case Kind::DeviceLocked:
      return "device locked";
    case Kind::DeveloperModeNotEnabled:
      return "Developer mode is not enabled";
    case Kind::UnsupportedWatchKey:
      return "unsupported watch key";
    case Kind::MalformedCommand:
      return "malformed command";
    case Kind::CanceledByUser:
      return "canceled by user";
    case Kind::ImageNotMounted:
      return "image not mounted";
    // The sub-kind has a default, so an error built without setting it reads "device refused
    // connection".
    case Kind::UsbmuxdResult:
      return usbmuxd_result_text(error.usbmuxd_result);
  }
  return "";
}

}  // namespace pralix::devicelink
