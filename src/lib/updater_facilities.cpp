/*
 * Builds the table of updater calls open to the page. Each handler moves its reply into a job on
 * the blocking pool, where the updater is called and the reply is settled. The captured shared
 * pointer keeps the updater alive for as long as such a job needs it.
 */
#include "lib/updater_facilities.h"

#include <array>
#include <system_error>

#include "lib/args.h"
#include "lib/runtime.h"
#include "util/json_writer.h"

namespace pralix {
namespace {

// Runs the work off the main thread; the reply travels with it.
void on_pool(Reply reply, std::function<void(Reply&)> work) {
  // The job and the catch below share the reply: if it were moved into the job alone, a submit
  // that throws would leave nothing to reject with.
  auto shared = std::make_shared<Reply>(std::move(reply));
  try {
    Runtime::instance().blocking_pool().submit([shared, work = std::move(work)] { work(*shared); });
  } catch (const std::system_error&) {
    shared->reject("the updater could not start its work");
  }
}

}  // namespace

FacilityTable updater_facilities(std::shared_ptr<Updater> updater, ChannelSender send) {
  FacilityTable table;
  table["plugin:updater|check"] = [updater](const nlohmann::json&, Reply reply) {
    on_pool(std::move(reply), [updater](Reply& reply) {
      const UpdateCheck answer = updater->check();
      if (const auto* record = std::get_if<UpdateRecord>(&answer)) {
        reply.resolve(to_json(*record));
      } else if (const auto* error = std::get_if<UpdateError>(&answer)) {
        reply.reject(error->text);
      } else {
        // Neither a record nor an error is still a successful check, so it resolves with null and
        // does not reject.
        reply.resolve("null");
      }
    });
  };
  table["plugin:updater|download_and_install"] = [updater, send](const nlohmann::json& args,
                                                                 Reply reply) {
    static constexpr std::array<ArgSpec, 2> kSpecs{
        {{"onEvent", ArgKind::U64}, {"rid", ArgKind::U64}}};
    ArgsResult read = read_args("download_and_install", kSpecs, CallBody(args));
    if (!read.args) return reply.reject(std::move(read.error));
    // The indexes follow kSpecs: 0 is onEvent and 1 is rid. Both values are copied out because the
    // job can outlive args.
    const std::uint64_t channel = read.args->u64(0), rid = read.args->u64(1);
    on_pool(std::move(reply), [updater, send, channel, rid](Reply& reply) {
      // The event callback captures by reference, so it must not be called after
      // download_and_install has returned.
      const auto error = updater->download_and_install(
          rid, [&](std::string event) { send(channel, std::move(event)); });
      if (error) return reply.reject(error->text);
      reply.resolve("null");
    });
  };
  return table;
}

}  // namespace pralix
