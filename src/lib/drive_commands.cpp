/*
 * Lists the commands for drives. Slow work on a volume or the stock file runs on the blocking
 * pool, while starting, watching and cancelling a verification run inline. Those last three share
 * one UsbVerifyState, through which a status or cancel call reaches the run that an earlier start
 * set up.
 */
#include "lib/command_groups.h"
#include "stockusb/usb_stock.h"
#include "usb/usb_speed.h"
#include "usb/usb_verify.h"
#include "usb/usb_volume.h"
#include "util/json_writer.h"

namespace pralix {

std::vector<Command> drive_commands(AppState& state) {
  const InspectEnv& env = state.inspect;
  const std::string null = to_json(nullptr);
  // Copied as a shared pointer, so each verify body owns a share of the state, whereas `env` is
  // only referred to and must outlive the bodies.
  const std::shared_ptr<UsbVerifyState> verify = state.usb_verify;
  return {
      pool_command(
          "usb_list", [&env] { return to_json(list_volumes(env)); }, "[]"),
      {"usb_speed",
       Mode::TaskPool,
       {{"mount", ArgKind::Text}},
       [&env](const Args& a) { return to_json(measure_usb_speed(env, a.text(0))); },
       to_json(usb_speed_error("io"))},
      {"usb_stock_add",
       Mode::TaskPool,
       {{"key", ArgKind::Text}, {"header", ArgKind::Text}, {"row", ArgKind::Text}},
       [&env](const Args& a) {
         // Arguments are read by position, so these numbers must follow the order of the list
         // above: key is 0, header 1, row 2.
         return to_json(append_stock_row(env, a.text(0), a.text(1), a.text(2)));
       },
       to_json(StockRowWrite{})},
      pool_command(
          "usb_stock_file", [&env] { return to_json(locate_stock_csv(env)); }, null),
      {"usb_verify_start",
       Mode::Inline,
       {{"mount", ArgKind::Text}, {"maxGb", ArgKind::U64}},
       [&env, verify](const Args& a) {
         // Passes the shared pointer itself, not a plain reference to the state.
         return to_json(verify_start(env, verify, a.text(0), a.u64(1)));
       },
       "false"},
      {"usb_verify_status",
       Mode::Inline,
       {},
       [verify](const Args&) { return to_json(verify->snapshot()); },
       to_json(UsbVerifyStatus{})},
      {"usb_verify_cancel",
       Mode::Inline,
       {},
       [verify, null](const Args&) {
         verify->cancel();
         // Cancelling has no result of its own, so the body answers JSON null.
         return null;
       },
       null},
  };
}

}  // namespace pralix
