#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace pralix {

// Runs a routine on the main thread; false when it could not be handed over.
using MainThreadRunner = std::function<bool(std::function<void()>)>;

// The main-thread side of the hand-off: offers the address to AirDrop and sends whether the
// service took it; false, without asking the service, anywhere but on the main thread.
void airdrop_share_main(const std::string& url, std::promise<bool> answer);

// Hands `routine` to the runner with the sending end of a one-shot channel and answers the bool
// it sends. False when the runner refuses, the routine ends without sending, or nothing arrives
// within `limit` of the hand-over.
bool answer_from_main_thread(const MainThreadRunner& run,
                             std::function<void(std::promise<bool>)> routine,
                             std::chrono::milliseconds limit);

// The inline command: offers a share link to the system's AirDrop sheet; true when the sheet was
// offered, false in every other case.
bool share_airdrop(const std::string& url, const MainThreadRunner& run);

}  // namespace pralix
