#include "devicelink/device_link_error.h"

#include <gtest/gtest.h>

namespace pralix::devicelink {
namespace {

TEST(DeviceLinkError, ShowsOnlyTheTextPayloads) {
  using Kind = DeviceLinkError::Kind;
  // Only UnexpectedResponse and UnknownErrorType put their detail into the text. The others have a
  // fixed text even when a detail is given: "early eof" and "secret detail" must not show up. For
  // UsbmuxdResult the third member picks the text, so each of its values has its own row.
  const std::pair<DeviceLinkError, const char*> cases[] = {
      {{Kind::Socket, "early eof"}, "device socket io failed"},
      {{Kind::PemParse, "no key"}, "PEM parse failed"},
      {{Kind::Tls, "bad certificate"}, "TLS error"},
      {{Kind::TlsVerifierBuild, ""}, "TLS verification build failed"},
      {{Kind::PropertyList, "not XML"}, "io on plist"},
      {{Kind::Utf8Conversion, ""}, "can't convert bytes to utf8"},
      {{Kind::UnexpectedResponse, "missing Number field in usbmuxd connect response"},
       "unexpected response from device: missing Number field in usbmuxd connect response"},
      {{Kind::GetProhibited, ""}, "this request was prohibited"},
      {{Kind::UnknownErrorType, "Weird (It broke)"},
       "unknown error `Weird (It broke)` returned from device"},
      {{Kind::InternalError, "secret detail"}, "internal error"},
      {{Kind::SessionInactive, ""}, "no SSL session is active"},
      {{Kind::InvalidHostID, ""}, "device does not have pairing file"},
      {{Kind::NoEstablishedConnection, ""}, "no established connection"},
      {{Kind::DeviceLocked, ""}, "device locked"},
      {{Kind::DeveloperModeNotEnabled, ""}, "Developer mode is not enabled"},
      {{Kind::UnsupportedWatchKey, ""}, "unsupported watch key"},
      {{Kind::MalformedCommand, ""}, "malformed command"},
      {{Kind::CanceledByUser, ""}, "canceled by user"},
      {{Kind::ImageNotMounted, ""}, "image not mounted"},
      {{Kind::UsbmuxdResult, "", UsbmuxdResultKind::ConnectionRefused},
       "device refused connection"},
      {{Kind::UsbmuxdResult, "", UsbmuxdResultKind::BadCommand}, "bad command"},
      {{Kind::UsbmuxdResult, "", UsbmuxdResultKind::BadDevice}, "bad device"},
      {{Kind::UsbmuxdResult, "", UsbmuxdResultKind::BadUsbVersion}, "usb bad version"},
  };
  // The texts are matched whole, so a detail added to a fixed text fails its row.
  for (const auto& [error, text] : cases) {
    EXPECT_EQ(device_link_error_text(error), text);
  }
}

}  // namespace
}  // namespace pralix::devicelink
