/*
 * Takes a choice from the power menu to its effect. Switching off and restarting pass through a
 * dialog, whose answer leads to launcher_power_execute; the session request and standby go to the
 * host at once. What is under way is held in launcher_state: power_menu_open, power_question and
 * standby_pending, each cleared when its answer is in. The signed-in user's name is kept current
 * here as well.
 */
#include "launcher/launcher_power.h"

#include "base/host_calls.h"
#include "base/syscall.h"
#include "launcher/launcher_pins.h"
#include "launcher/launcher_place.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"
#include "launcher/locale.h"
#include "launcher/users.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_dialog.h"
#include "tarn/form/form_popup.h"

namespace launcher {

namespace {

constexpr uint64_t MENU_WIDTH = 220;
constexpr uint64_t MENU_ITEMS = 4;
// The card of four rows opens this far above the anchor, so that it ends near the button.
constexpr uint64_t MENU_ABOVE = 124;
// The two constants count differently: focus goes by position from 0, so 1 is the second button,
// while a result of 1 means the first button.
constexpr uint64_t CANCEL_BUTTON = 1;
constexpr uint64_t FIRST_BUTTON = 1;

// Positions in the "power.menu" text counted from 0, one less than the popup's answer. The type is
// signed so that -1 can stand for no choice.
enum power_item : int64_t { ITEM_OFF = 0, ITEM_RESTART = 1, ITEM_REQUEST = 2, ITEM_STANDBY = 3 };

void trace_number(const char* label, int64_t n) {
  launcher_trace(label);
  launcher_trace_number(n);
  launcher_trace_end();
}

const char* standby_failure_key(int64_t r) {
  if (r == static_cast<int64_t>(base::STANDBY_FAILED_SMP)) return "power.standby.smp";
  if (r == static_cast<int64_t>(base::STANDBY_FAILED_NO_S3)) return "power.standby.nos3";
  return "power.standby.fail";
}

}  // namespace

void launcher_power_menu_open(uint64_t x, uint64_t y) {
  launcher_state& s = state();
  if (s.power_menu_open) return;
  launcher_menu_items(s.power_menu_items, locale_translate("power.menu"));
  // The anchor is in unscaled units and the popup in canvas pixels: at scale 2 an unscaled card
  // would open mid-window and cut its doubled text.
  const uint64_t top = y > MENU_ABOVE ? y - MENU_ABOVE : 0;
  tarn::form_popup_open(tarn::form_scale(x), tarn::form_scale(top), tarn::form_scale(MENU_WIDTH),
                        s.power_menu_items, MENU_ITEMS);
  s.power_menu_open = 1;
  launcher_trace("launcher: energie auf");
  launcher_trace_end();
}

void launcher_power_pick() {
  launcher_state& s = state();
  // The cast comes before the subtraction, so an answer of 0 becomes -1 and falls to the default
  // case.
  const int64_t c = static_cast<int64_t>(tarn::form_popup_take()) - 1;
  s.power_menu_open = 0;
  trace_number("launcher: energie wahl=", c);
  switch (c) {
    case ITEM_OFF: launcher_power_confirm(LAUNCHER_POWER_OFF); break;
    case ITEM_RESTART: launcher_power_confirm(LAUNCHER_POWER_RESTART); break;
    case ITEM_REQUEST:
      // Whatever the host made of the request, the launcher steps aside.
      launcher_power_call9();
      launcher_hide();
      break;
    case ITEM_STANDBY:
      base::sys_call(base::CALL_SESSION, base::SESSION_SUB_STANDBY, 0, 0);
      // The outcome is not known yet; launcher_standby_poll asks for it and clears this flag.
      s.standby_pending = 1;
      break;
    default: break;
  }
}

void launcher_power_confirm(uint64_t kind) {
  launcher_state& s = state();
  // A second question is refused while one is open. As 0 means none, a kind must not be 0. Any
  // kind but LAUNCHER_POWER_OFF is worded as a restart.
  if (s.power_question != 0) return;
  const bool off = kind == LAUNCHER_POWER_OFF;
  tarn::dialog_show_message(
      locale_translate(off ? "power.ask.off.title" : "power.ask.reboot.title"),
      locale_translate(off ? "power.ask.off" : "power.ask.reboot"),
      locale_translate(off ? "power.btn.off" : "power.btn.reboot"),
      locale_translate("power.btn.cancel"));
  // A stray Enter must not power the machine off.
  tarn::dialog_focus_button(CANCEL_BUTTON);
  s.power_question = kind;
  trace_number("launcher: energie frage=", static_cast<int64_t>(kind));
}

void launcher_power_answer() {
  launcher_state& s = state();
  // The result is taken before the check, so one that belongs to no question, such as that of a
  // plain message, is used up and dropped.
  const uint64_t r = tarn::dialog_take_result();
  if (s.power_question == 0) return;
  const uint64_t q = s.power_question;
  // Cleared before acting, so that a new question can be asked whatever the execution does. Any
  // result but the first button counts as a cancel.
  s.power_question = 0;
  if (r == FIRST_BUTTON) {
    launcher_power_execute(q);
    return;
  }
  launcher_trace("launcher: energie abbruch");
  launcher_trace_end();
}

bool launcher_power_call9() {
  return !base::sys_is_error(base::sys_call(base::CALL_SESSION, base::SESSION_SUB_REQUEST, 0, 0));
}

void launcher_standby_poll() {
  launcher_state& s = state();
  const int64_t r = base::sys_call(base::CALL_SESSION, base::SESSION_SUB_STANDBY_RESULT, 0, 0);
  // An error counts as no answer yet: the flag stays set and a later poll asks again.
  if (base::sys_is_error(r) || r == static_cast<int64_t>(base::STANDBY_WAITING)) return;
  // Cleared before the message is shown, so that one failure is reported once.
  s.standby_pending = 0;
  if (r == static_cast<int64_t>(base::STANDBY_DONE)) return;
  tarn::dialog_show_message(locale_translate("power.standby.title"),
                            locale_translate(standby_failure_key(r)),
                            locale_translate("power.btn.ok"), nullptr);
}

void launcher_user_refresh() {
  launcher_state& s = state();
  const uint64_t uid = users_current_uid();
  if (uid == s.last_uid) return;
  // Stored before the lookup, so a uid without a name is not looked up again until the uid
  // changes. The empty name then leaves the badge without a letter.
  s.last_uid = uid;
  if (!users_name_of(uid, s.user_name, LAUNCHER_TEXT_BYTES)) s.user_name[0] = 0;
  launcher_trace("launcher: uid=");
  launcher_trace_number(static_cast<int64_t>(uid));
  launcher_trace(" user=");
  launcher_trace(s.user_name);
  launcher_trace_end();
}

}  // namespace launcher
