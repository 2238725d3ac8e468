#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <string_view>

#include "platform/sharing.h"

namespace pralix {

// Runs a routine on the main thread; false when it could not be handed over.
using MainThreadRunner = std::function<bool(std::function<void()>)>;

// The sharing service that takes the address on the main thread (the system's AirDrop, or a
// stand-in in tests): true when it took the address and showed its sheet.
using AirdropService = std::function<bool(std::string_view url)>;

// The main-thread side of the hand-off: offers the address to the service and sends whether the
// service took it; false, without asking the service, anywhere but on the main thread.
void airdrop_share_main(const std::string& url, const AirdropService& service,
                        std::promise<bool> answer);

// Hands `routine` to the runner with the sending end of a one-shot channel and answers the bool
// it sends. False when the runner refuses, the routine ends without sending, or nothing arrives
// within `limit` of the hand-over.
bool answer_from_main_thread(const MainThreadRunner& run,
                             std::function<void(std::promise<bool>)> routine,
                             std::chrono::milliseconds limit);

// The inline command: offers a share link to the system's AirDrop sheet; true when the sheet was
// offered, false in every other case. Only a web address (http or https, in any case) is handed
// over: the page's text never reaches the service as another kind of address.
bool share_airdrop(const std::string& url, const MainThreadRunner& run,
                   AirdropService service = platform::offer_via_airdrop);

}  // namespace pralix
