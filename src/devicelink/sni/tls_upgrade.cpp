#include "devicelink/sni/tls_upgrade.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#include <memory>

#include "devicelink/sni/device_verifier.h"
#include "devicelink/sni/host_key.h"

namespace pralix::devicelink {
namespace {

using Kind = DeviceLinkError::Kind;

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

// The TLS library's last error, which names the step and never holds key material.
DeviceLinkError tls_failure(Kind kind, const char* step) {
  std::string text = step;
  if (const unsigned long code = ERR_get_error()) {
    char reason[256];
    ERR_error_string_n(code, reason, sizeof reason);
    text += ": ";
    text += reason;
  }
  ERR_clear_error();
  return {kind, std::move(text)};
}

X509Ptr parse_certificate(const SecureBytes& der) {
  const unsigned char* p = der.data();
  X509Ptr certificate(d2i_X509(nullptr, &p, long(der.size())));
  if (certificate && p != der.data() + der.size()) certificate.reset();  // trailing bytes
  return certificate;
}

// The TLS configuration of one upgrade, or why it cannot be built.
LinkResult<asio::ssl::context> client_configuration(const PairingRecord& record) {
  const X509Ptr root = parse_certificate(record.RootCertificate);
  if (!root) return tls_failure(Kind::Tls, "RootCertificate refused as a trust anchor");

  auto key = read_host_key(as_text(record.HostPrivateKey));
  if (!key) return key.error();
  const X509Ptr host = parse_certificate(record.HostCertificate);
  if (!host) return tls_failure(Kind::Tls, "host certificate refused");

  asio::ssl::context configuration(asio::ssl::context::tls_client);
  SSL_CTX* context = configuration.native_handle();
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_set_max_proto_version(context, TLS1_3_VERSION);
  // Older devices' pairing certificates are signed with SHA-1 (and their keys may be short),
  // which OpenSSL refuses at its default security level on both sides of the handshake. Level 0
  // accepts them; it is set here, on this connection's configuration only. The device is still
  // checked in full: only its own certificate or a chain to the pairing's root is accepted.
  SSL_CTX_set_security_level(context, 0);
  if (SSL_CTX_use_certificate(context, host.get()) != 1 ||
      SSL_CTX_use_PrivateKey(context, key->get()) != 1 || SSL_CTX_check_private_key(context) != 1) {
    return tls_failure(Kind::Tls, "host certificate or key refused");
  }
  if (X509_STORE_add_cert(SSL_CTX_get_cert_store(context), root.get()) != 1) {
    return tls_failure(Kind::TlsVerifierBuild, "root store refused the root certificate");
  }
  return configuration;
}

}  // namespace

asio::awaitable<LinkStatus> lockdown_tls_upgrade(DeviceConnection& connection,
                                                 const PairingRecord& record) {
  ERR_clear_error();
  auto configuration = client_configuration(record);
  if (!configuration) co_return configuration.error();
  auto socket = connection.take_plain_socket();
  if (!socket) co_return DeviceLinkError{Kind::NoEstablishedConnection, ""};

  auto session = std::make_unique<TlsSession>(record.DeviceCertificate, std::move(*configuration),
                                              std::move(*socket));
  install_device_verifier(session->stream.native_handle(), &session->device_certificate);
  SSL_set_tlsext_host_name(session->stream.native_handle(), "Device");

  LinkStatus failure = co_await with_deadline(
      session->stream.next_layer(), [&]() -> asio::awaitable<std::error_code> {
        std::error_code error;
        co_await session->stream.async_handshake(asio::ssl::stream_base::client,
                                                 asio::redirect_error(asio::use_awaitable, error));
        co_return error;
      });
  ERR_clear_error();
  if (failure) {
    if (failure->detail == "early eof") failure->detail = "tls handshake eof";
    co_return failure;  // the plain stream goes with the session
  }
  connection.put_tls(std::move(session));
  co_return std::nullopt;
}

}  // namespace pralix::devicelink
