// The dialog tests' fixture: an app window of a chosen canvas size and UI scale, dialogs of each
// kind opened the way their operations open them, events sent one at a time with the repaint they
// asked for, and palette words as the screen shows them.
#pragma once

#include <algorithm>
#include <vector>

#include "life_fixture.h"
#include "tarn/form/form_dialog.h"

namespace form_test {

constexpr char DIALOG_CHOICES[] = "Red\0Green\0Blue";

// A palette word as the screen shows it: the scene theme keeps red and blue exchanged.
inline uint32_t on_screen(uint64_t word) {
  const uint32_t c = tarn::frame_theme()->palette[word];
  return (c & 0x00FF00) | (c & 0xFF) << 16 | (c >> 16 & 0xFF);
}

class DialogHost : public LifeHost {
 protected:
  // A fresh app window of that canvas at that UI scale on a screen that holds it, painted once.
  void reopen(uint64_t w, uint64_t h, uint64_t scale) {
    LifeHost::TearDown();
    LifeHost::SetUp();
    host::display_set_scale(scale);
    screen(std::max<uint64_t>(640, w + 20), std::max<uint64_t>(480, h + 20));
    font("sans.ttf");
    tarn::frame_set_double_buffer(true);
    ASSERT_TRUE(tarn::form_open_window(10, 10, w, h, "Dialog", LAUNCHER, &build));
    step_frame();
  }

  // kind with `buttons` buttons (a message or input dialog takes 1 or 2).
  static void open_dialog(uint64_t kind, uint64_t buttons) {
    using namespace tarn;
    const char* second = buttons > 1 ? "Cancel" : nullptr;
    if (kind == DIALOG_MESSAGE) return dialog_show_message("Title", "Text", "OK", second);
    dialog_begin(kind);
    form_dialog& d = form_ctx().dialog;
    d.title = "Title";
    d.text = "Text";
    d.first_button = "OK";
    d.second_button = second;
    d.choices = DIALOG_CHOICES;
    if (kind == DIALOG_CHOICE) d.button_count = buttons;
  }

  uint64_t send(uint64_t kind, uint64_t key_or_x, uint64_t y = 0) {
    tarn::input_end_frame(dispatcher());
    tarn::form_event ev{};
    ev.kind = kind;
    if (kind == tarn::FORM_EVENT_KEY)
      ev.key = key_or_x;
    else
      ev.x = key_or_x, ev.y = y;
    const uint64_t r = tarn::dialog_event(&ev);
    repainted = tarn::input_needs_redraw(dispatcher());
    return r;
  }
  uint64_t key(uint64_t code) { return send(tarn::FORM_EVENT_KEY, code); }
  uint64_t press(uint64_t x, uint64_t y) { return send(tarn::FORM_EVENT_PRESS, x, y); }

  bool repainted = false;
};

}  // namespace form_test
