#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <cstdio>

#include "devicelink/pairing_record.h"
#include "devicelink/sni/host_key.h"
#include "devicelink/usbmuxd/usbmuxd.h"
#include "heap/heap_watch.h"
#include "util/base64.h"

namespace pralix::devicelink {
namespace {

// A private key made for the test: its PEM text, its DER and the bytes of its secret number
// (the private exponent or scalar) in both byte orders, as the DER and the TLS library's big
// numbers hold it.
struct TestKey {
  std::string pem, der, secret, secret_reversed;
};

TestKey make_key(const char* kind) {
  EVP_PKEY* key = std::string_view(kind) == "RSA" ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
  BIO* out = BIO_new(BIO_s_mem());
  // RSA keys as older hosts keep them (PKCS #1), EC keys as newer ones (PKCS #8).
  if (std::string_view(kind) == "RSA") {
    PEM_write_bio_PrivateKey_traditional(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  } else {
    PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  }
  char* data = nullptr;
  TestKey made;
  made.pem.assign(data, std::size_t(BIO_get_mem_data(out, &data)));
  BIO_free(out);
  unsigned char* der = nullptr;
  const int der_size = i2d_PrivateKey(key, &der);
  made.der.assign(reinterpret_cast<char*>(der), std::size_t(der_size));
  OPENSSL_clear_free(der, std::size_t(der_size));
  BIGNUM* secret = nullptr;
  if (!EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_D, &secret)) {
    EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_PRIV_KEY, &secret);
  }
  std::string number(std::size_t(BN_num_bytes(secret)), '\0');
  BN_bn2bin(secret, reinterpret_cast<unsigned char*>(number.data()));
  BN_clear_free(secret);
  EVP_PKEY_free(key);
  made.secret = number.substr(4, 24);  // clear of leading zeros and of the number's ends
  made.secret_reversed.assign(made.secret.rbegin(), made.secret.rend());
  return made;
}

// Base64 in lines of 68 characters, each after a tab, as other writers lay out `<data>`.
std::vector<std::string> base64_lines(std::string_view bytes) {
  const std::string text =
      to_base64({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size(); at += 68) lines.push_back(text.substr(at, 68));
  return lines;
}

std::string data_element(const std::vector<std::string>& lines) {
  std::string element = "<data>\n";
  for (const std::string& line : lines) element += "\t" + line + "\n";
  return element + "</data>";
}

std::string pairing_record_xml(const std::vector<std::string>& key_lines,
                               const std::vector<std::string>& root_lines,
                               const std::vector<std::string>& escrow_lines) {
  const std::string certificate = data_element(base64_lines("a certificate"));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "<key>DeviceCertificate</key>" +
         certificate + "\n<key>HostPrivateKey</key>" + data_element(key_lines) +
         "\n<key>HostCertificate</key>" + certificate + "\n<key>RootPrivateKey</key>" +
         data_element(root_lines) + "\n<key>RootCertificate</key>" + certificate +
         "\n<key>SystemBUID</key><string>30B5D1E2</string><key>HostID</key><string>5B1D7C1E"
         "</string>\n<key>EscrowBag</key>" +
         data_element(escrow_lines) +
         "\n<key>WiFiMACAddress</key><string>a4:83:e7:00:00:01</string>\n</dict>\n</plist>\n";
}

// The daemon's ReadPairRecord reply, as a whole packet.
std::string pair_record_reply(const std::vector<std::string>& record_lines) {
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
      "<dict>\n<key>PairRecordData</key>" +
      data_element(record_lines) + "\n</dict>\n</plist>\n";
  std::string packet;
  for (std::uint32_t field : {std::uint32_t(16 + body.size()), 1u, 8u, 0u}) {
    for (int shift = 0; shift < 32; shift += 8) packet.push_back(char(field >> shift));
  }
  return packet + body;
}

// The daemon's reply on the socket, the pairing record in it and the record's host key.
asio::awaitable<void> read_reply(Socket socket, bool& key_read) {
  UsbmuxdConnection connection{std::move(socket), 0};
  const auto reply = co_await read_usbmux_packet(connection);
  if (!reply) co_return;
  const auto* data = reply->get<plist::Bytes>("PairRecordData");
  if (!data) co_return;
  const auto record = parse_pairing_record(*data);
  if (!record) co_return;
  key_read = read_host_key(as_text(record->HostPrivateKey)).ok();
}

// Reads the packet as the daemon's reply, the pairing record in it and the record's host key,
// then lets everything go.
void read_record_and_key(const std::string& packet) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  ASSERT_EQ(write(ends[1], packet.data(), packet.size()), ssize_t(packet.size()));
  close(ends[1]);
  bool key_read = false;
  {
    asio::io_context runtime(1);
    Socket socket(runtime, asio::generic::stream_protocol(AF_UNIX, SOCK_STREAM), ends[0]);
    asio::co_spawn(runtime, read_reply(std::move(socket), key_read), asio::detached);
    runtime.run();
  }
  EXPECT_TRUE(key_read);
}

// Every byte buffer that holds a piece of the pairing record is wiped before it is given back:
// the base64 text of the reply and of the record, the PEM text and the decoded key. The TLS
// library keeps copies of its own as it decodes the key, which only choosing its one decoder
// cuts down; their count is printed, not checked.
TEST(HostKeyWipe, NoFreedBlockOfOursHoldsAPieceOfThePairingRecord) {
  for (const char* kind : {"RSA", "EC"}) {
    const TestKey host = make_key(kind), root = make_key("RSA");
    const auto key_lines = base64_lines(host.pem), root_lines = base64_lines(root.pem);
    const auto escrow_lines = base64_lines(std::string(300, '\x5A') + "escrow bag");
    const std::string record = pairing_record_xml(key_lines, root_lines, escrow_lines);
    const auto record_lines = base64_lines(record);
    const std::string packet = pair_record_reply(record_lines);

    std::vector<std::string> pem_lines;
    for (std::size_t at = 0, end; (end = host.pem.find('\n', at)) != std::string::npos;
         at = end + 1) {
      const std::string line = host.pem.substr(at, end - at);
      if (!line.starts_with("-----")) pem_lines.push_back(line);
    }
    std::vector<std::string_view> needles;
    const std::vector<std::string>* texts[] = {&key_lines, &root_lines, &escrow_lines,
                                               &record_lines, &pem_lines};
    for (const auto* lines : texts) {
      for (const std::string& line : *lines) {
        if (line.size() >= 16) needles.push_back(line);
      }
    }
    for (std::size_t at = 0; at + 32 <= host.der.size(); at += 32) {
      needles.push_back(std::string_view(host.der).substr(at, 32));
    }

    testing::heap::start_search(needles);
    read_record_and_key(packet);
    EXPECT_EQ(testing::heap::stop_search().ours, 0u) << kind;

    const std::string_view secret[] = {host.secret, host.secret_reversed};
    testing::heap::start_search(secret);
    ASSERT_TRUE(read_host_key(host.pem).ok());
    const auto copies = testing::heap::stop_search();
    EXPECT_EQ(copies.ours, 0u) << kind;
    std::printf("%s host key: the TLS library gave back %zu blocks holding its secret number\n",
                kind, copies.tls_library);
  }
}

}  // namespace
}  // namespace pralix::devicelink
