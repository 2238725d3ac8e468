/*
 * Each answer empties the handle before calling the channel, so a second answer, or the destructor
 * after a first one, finds nothing to call.
 */
#include "lib/bridge_call.h"

#include <utility>

namespace pralix {

Reply::~Reply() {
  if (channel_) std::exchange(channel_, nullptr)->reject("the command ended without an answer");
}

void Reply::resolve(std::string json_text) {
  if (auto channel = std::exchange(channel_, nullptr)) channel->resolve(std::move(json_text));
}

void Reply::reject(std::string error_text) {
  if (auto channel = std::exchange(channel_, nullptr)) channel->reject(std::move(error_text));
}

}  // namespace pralix
