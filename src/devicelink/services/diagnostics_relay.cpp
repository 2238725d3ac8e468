#include "devicelink/services/diagnostics_relay.h"

#include "devicelink/services/lockdown.h"
#include "devicelink/sni/tls_upgrade.h"

namespace pralix::devicelink {
namespace {

asio::awaitable<LinkResult<plist::Dictionary>> relay_request(DeviceConnection& relay,
                                                             const plist::Dictionary& request) {
  if (auto failure = co_await lockdown_send_plist(relay, request)) co_return *failure;
  co_return co_await lockdown_read_reply(relay);
}

}  // namespace

asio::awaitable<LinkResult<DeviceConnection>> open_diagnostics_relay(
    const DeviceProvider& provider) {
  auto lockdown = co_await provider.connect(kLockdownPort);
  if (!lockdown) co_return lockdown.error();
  auto record = co_await provider.pairing_record();
  if (!record) co_return record.error();
  if (auto failure = co_await lockdown_start_session(*lockdown, *record)) co_return *failure;

  std::optional<std::string> udid;
  if (auto value = co_await lockdown_get_value(*lockdown, "UniqueDeviceID", std::nullopt)) {
    if (const auto* text = value->get_if<std::string>()) udid = *text;
  }
  const auto service = co_await lockdown_start_service(*lockdown, kDiagnosticsRelayService);
  if (!service) co_return service.error();

  auto relay = co_await provider.connect(service->port);
  if (!relay) co_return relay.error();
  relay->udid = std::move(udid);
  if (service->tls) {
    auto relay_record = co_await provider.pairing_record();
    if (!relay_record) co_return relay_record.error();
    if (auto failure = co_await lockdown_tls_upgrade(*relay, *relay_record)) co_return *failure;
  }
  co_return std::move(*relay);  // the second lockdown connection closes here
}

asio::awaitable<LinkResult<std::optional<plist::Dictionary>>> diagnostics_relay_ioregistry(
    DeviceConnection& relay, std::string entry_name) {
  auto reply = co_await relay_request(
      relay,
      plist::Dictionary().with("Request", "IORegistry").with("EntryName", std::move(entry_name)));
  if (!reply) co_return reply.error();
  const auto* status = reply->get<std::string>("Status");
  if (!status || *status != "Success") {
    co_return unexpected("missing or non-Success Status in IORegistry response");
  }
  std::optional<plist::Dictionary> registry;
  if (const auto* diagnostics = reply->get<plist::Dictionary>("Diagnostics")) {
    if (const auto* entry = diagnostics->get<plist::Dictionary>("IORegistry")) registry = *entry;
  }
  co_return registry;
}

asio::awaitable<LinkStatus> diagnostics_relay_goodbye(DeviceConnection& relay) {
  auto reply = co_await relay_request(relay, plist::Dictionary().with("Request", "Goodbye"));
  if (!reply) co_return reply.error();
  const auto* status = reply->get<std::string>("Status");
  if (status && *status == "Success") co_return std::nullopt;
  if (status && *status == "UnknownRequest") {
    co_return unexpected("Goodbye request returned UnknownRequest");
  }
  co_return unexpected("missing or non-Success Status in Goodbye response");
}

}  // namespace pralix::devicelink
