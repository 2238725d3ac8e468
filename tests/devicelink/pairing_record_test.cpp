#include "devicelink/pairing_record.h"

#include <gtest/gtest.h>

#include "devicelink/device_link_error.h"
#include "plist/codec.h"
#include "util/base64.h"

namespace pralix::devicelink {
namespace {

// Stands in for a DER certificate: the conversion only moves bytes between encodings.
const plist::Bytes kDer = {0x30, 0x82, 0x01, 0x0A, 0x02, 0x01, 0x05, 0xFF, 0x00, 0x7F, 0x80};

plist::Bytes bytes(std::string_view text) {
  return secure_bytes(text);
}

std::string pem_of(const plist::Bytes& der, const char* label = "CERTIFICATE") {
  return std::string("-----BEGIN ") + label + "-----\n" + to_base64(der) + "\n-----END " + label +
         "-----\n";
}

plist::Dictionary record_with(const plist::Bytes& certificate) {
  return plist::Dictionary()
      .with("DeviceCertificate", certificate)
      .with("HostPrivateKey", bytes("not even PEM \x01"))
      .with("HostCertificate", certificate)
      .with("RootPrivateKey", bytes("root key"))
      .with("RootCertificate", certificate)
      .with("SystemBUID", "BUID")
      .with("HostID", "HOST")
      .with("WiFiMACAddress", "a4:83:e7:00:00:01");
}

LinkResult<PairingRecord> parse(const plist::Value& value) {
  const std::string xml = plist::write_xml_plist(value);
  return parse_pairing_record(
      std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
}

TEST(PairingRecord, PemBase64AndDerCertificatesGiveTheSameDer) {
  std::string wrapped;  // bare base64 cut every 4 characters, with spaces and CR LF pairs
  const std::string b64 = to_base64(kDer);
  for (std::size_t at = 0; at < b64.size(); at += 4) wrapped += b64.substr(at, 4) + " \r\n";
  for (const plist::Bytes& stored :
       {bytes(pem_of(kDer)), bytes("junk before\r\n" + pem_of(kDer, "PUBLIC KEY") + pem_of(kDer)),
        bytes(b64), bytes(wrapped), kDer}) {
    const auto record = parse(record_with(stored));
    ASSERT_TRUE(record) << as_text(stored);
    EXPECT_EQ(record->DeviceCertificate, kDer);
    EXPECT_EQ(record->HostCertificate, kDer);
    EXPECT_EQ(record->RootCertificate, kDer);
    EXPECT_EQ(record->HostPrivateKey, bytes("not even PEM \x01"));  // kept as stored
    EXPECT_EQ(record->RootPrivateKey, bytes("root key"));
    EXPECT_EQ(record->HostID, "HOST");
    EXPECT_EQ(record->SystemBUID, "BUID");
    EXPECT_EQ(record->EscrowBag, std::nullopt);
    EXPECT_EQ(record->UDID, std::nullopt);
  }

  const auto full = parse(record_with(kDer)
                              .with("EscrowBag", bytes("bag"))
                              .with("UDID", "U1")
                              .with("Extra", plist::Array{1, "x"}));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->EscrowBag, bytes("bag"));
  EXPECT_EQ(full->UDID, "U1");
}

TEST(PairingRecord, RefusesBrokenRecords) {
  const DeviceLinkError parse_failed{DeviceLinkError::Kind::UnexpectedResponse,
                                     "failed to parse raw pairing file from bytes"};
  const DeviceLinkError convert_failed{DeviceLinkError::Kind::UnexpectedResponse,
                                       "failed to convert raw pairing file into pairing file"};
  const auto without = [](const char* key) {
    plist::Dictionary d;
    const plist::Dictionary full = record_with(kDer);
    for (const auto& entry : full.entries()) {
      if (entry.key != key) d.insert(entry.key, entry.value);
    }
    return d;
  };
  auto replaced = [&](const char* key, plist::Value value) {
    return without(key).with(key, std::move(value));
  };
  struct Case {
    const char* name;
    plist::Value record;
    DeviceLinkError expected;
  };
  const Case cases[] = {
      {"a key given twice", record_with(kDer).with("HostID", "HOST"), parse_failed},
      {"an optional key given twice", record_with(kDer).with("UDID", "a").with("UDID", "a"),
       parse_failed},
      {"no WiFiMACAddress", without("WiFiMACAddress"), parse_failed},
      {"no RootPrivateKey", without("RootPrivateKey"), parse_failed},
      {"HostID as data", replaced("HostID", bytes("HOST")), parse_failed},
      {"HostCertificate as a string", replaced("HostCertificate", "cert"), parse_failed},
      {"EscrowBag as a string", record_with(kDer).with("EscrowBag", "bag"), parse_failed},
      {"a top level that is no dictionary", plist::Array{}, parse_failed},
      {"only a PUBLIC KEY section",
       replaced("DeviceCertificate", bytes(pem_of(kDer, "PUBLIC KEY"))), convert_failed},
      {"a section without its end line",
       replaced("RootCertificate", bytes("-----BEGIN CERTIFICATE-----\nMIIB\n-----END")),
       convert_failed},
      {"content that is no base64",
       replaced("HostCertificate",
                bytes("-----BEGIN CERTIFICATE-----\nM*IB\n-----END CERTIFICATE-----")),
       convert_failed},
  };
  for (const Case& c : cases) {
    const auto record = parse(c.record);
    ASSERT_FALSE(record) << c.name;
    EXPECT_EQ(record.error(), c.expected) << c.name;
  }
  const std::uint8_t garbage[] = {'n', 'o', 'p', 'e'};
  EXPECT_EQ(parse_pairing_record(garbage).error(), parse_failed);
}

TEST(PairingRecord, EnsurePemWrapsBase64InLinesOf64) {
  const plist::Bytes long_der(100, 0xAB);
  const std::string b64 = to_base64(long_der);  // 136 characters
  const std::string expected = "-----BEGIN CERTIFICATE-----\n" + b64.substr(0, 64) + "\n" +
                               b64.substr(64, 64) + "\n" + b64.substr(128) +
                               "\n-----END CERTIFICATE-----";
  EXPECT_EQ(as_text(ensure_pem_certificate(long_der)), expected);
  EXPECT_EQ(as_text(ensure_pem_certificate(bytes(b64.substr(0, 70) + "\n" + b64.substr(70)))),
            expected);
  EXPECT_EQ(as_text(ensure_pem_certificate(bytes(""))),
            "-----BEGIN CERTIFICATE-----\n\n-----END CERTIFICATE-----");
  // A tab is white space but not removed: it stays in the body.
  EXPECT_EQ(as_text(ensure_pem_certificate(bytes("QU\tJD"))),
            "-----BEGIN CERTIFICATE-----\nQU\tJD\n-----END CERTIFICATE-----");
  const std::string pem = "-----END x-----BEGIN";  // both markers, in any order: unchanged
  EXPECT_EQ(as_text(ensure_pem_certificate(bytes(pem))), pem);
}

}  // namespace
}  // namespace pralix::devicelink
