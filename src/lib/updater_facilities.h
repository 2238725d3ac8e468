#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lib/bridge.h"
#include "update/updater.h"

namespace pralix {

// Sends one message to the page's event channel with that id.
using ChannelSender = std::function<void(std::uint64_t channel, std::string json_text)>;

// "plugin:updater|check" and "plugin:updater|download_and_install" over the updater. Both run on
// the blocking pool: check answers null or the update record; download_and_install takes
// {onEvent: channel id, rid} and sends the download's events to that channel.
FacilityTable updater_facilities(std::shared_ptr<Updater> updater, ChannelSender send);

}  // namespace pralix
