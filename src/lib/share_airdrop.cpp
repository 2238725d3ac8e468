#include "lib/share_airdrop.h"

#include <memory>

#include "platform/main_thread.h"
#include "util/strings.h"

namespace pralix {

namespace {

// The answer waited for when the routine is queued behind a busy event loop.
constexpr std::chrono::seconds kAnswerLimit{5};

// "http://" or "https://", in any case, with something after it.
bool is_web_address(std::string_view url) {
  const size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon + 3 == url.size()) return false;
  const std::string scheme = ascii_lower(url.substr(0, colon));
  return scheme == "http" || scheme == "https";
}

}  // namespace

void airdrop_share_main(const std::string& url, const AirdropService& service,
                        std::promise<bool> answer) {
  answer.set_value(platform::is_main_thread() && service(url));
}

bool answer_from_main_thread(const MainThreadRunner& run,
                             std::function<void(std::promise<bool>)> routine,
                             std::chrono::milliseconds limit) {
  // A std::function must be copyable, so the sending end travels in a shared holder; the
  // routine's copy is its only owner, so a routine dropped unrun breaks the channel at once.
  auto sender = std::make_shared<std::promise<bool>>();
  std::future<bool> answer = sender->get_future();
  const bool handed = run(
      [routine = std::move(routine), sender = std::move(sender)] { routine(std::move(*sender)); });
  if (!handed) return false;
  if (answer.wait_until(std::chrono::steady_clock::now() + limit) != std::future_status::ready) {
    return false;
  }
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return false;  // the routine ended without sending
  }
}

bool share_airdrop(const std::string& url, const MainThreadRunner& run, AirdropService service) {
  if (!is_web_address(url)) return false;
  return answer_from_main_thread(
      run,
      [url, service = std::move(service)](std::promise<bool> answer) {
        airdrop_share_main(url, service, std::move(answer));
      },
      kAnswerLimit);
}

}  // namespace pralix
