// The modal dialog's fields, geometry and input.
//
// The geometry is worked out in signed integers and clamped: on a canvas smaller than the dialog
// an unsigned difference would wrap, putting the card far off the canvas and presses against
// nonsense bounds. Clamped, a dialog taller than the canvas starts at its top and is cut at the
// bottom, and one left with no width draws nothing while Enter and Escape still answer.
#include "tarn/form/form_dialog.h"

#include <algorithm>
#include <cstring>

#include "gadra/keys.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_life.h"

namespace tarn {
namespace {

// Logical units.
constexpr int64_t INSET = 16;          // between the card's edge, its buttons and its lines
constexpr int64_t CANVAS_MARGIN = 12;  // left beside a dialog narrowed to the canvas
constexpr int64_t INPUT_EXTRA = 52;    // the input line and its gap
constexpr int64_t PROGRESS_HEIGHT = 116;
constexpr int64_t BAR_EXTRA = 28;  // the bar and its gap in a message or choice dialog
constexpr int64_t BUTTON_ROW_FROM_BOTTOM = 52;
constexpr int64_t BUTTON_HEIGHT = 36;

constexpr uint64_t KEY_TAB = 9;

form_dialog& dialog() { return form_ctx().dialog; }

int64_t scaled(int64_t n) { return n * static_cast<int64_t>(form_ctx().ui_scale); }

bool has_bar() { return dialog().progress != FORM_DIALOG_NO_PROGRESS; }

// Everything the painter and the press test place by, in canvas pixels.
struct dialog_box {
  int64_t x, y, w, h;
  int64_t row;  // the button row's top
  uint64_t buttons;
  int64_t button_w;
};

int64_t height_of_kind() {
  switch (dialog().kind) {
    case DIALOG_INPUT:
      return scaled(DIALOG_BASE_HEIGHT + INPUT_EXTRA);
    case DIALOG_PROGRESS:
      return scaled(PROGRESS_HEIGHT);
    default:
      return scaled(DIALOG_BASE_HEIGHT + (has_bar() ? BAR_EXTRA : 0));
  }
}

int64_t natural_width() {
  const form_dialog& d = dialog();
  if (d.kind == DIALOG_CHOICE)
    return static_cast<int64_t>(d.button_count) * scaled(DIALOG_CHOICE_WIDTH) + scaled(INSET);
  return scaled(DIALOG_BASE_WIDTH);
}

dialog_box box() {
  const int64_t cw = static_cast<int64_t>(frame_width());
  const int64_t ch = static_cast<int64_t>(frame_height());
  dialog_box b{};
  b.w = natural_width();
  if (cw < b.w + 2 * scaled(CANVAS_MARGIN)) b.w = std::max<int64_t>(cw - 2 * scaled(CANVAS_MARGIN), 0);
  b.h = height_of_kind();
  b.x = std::max<int64_t>((cw - b.w) / 2, 0);
  b.y = std::max<int64_t>((ch - b.h) / 2, 0);
  b.row = b.y + b.h - scaled(BUTTON_ROW_FROM_BOTTOM);
  b.buttons = dialog_button_count();
  if (b.buttons > 0) {
    const int64_t n = static_cast<int64_t>(b.buttons);
    b.button_w = std::max<int64_t>((b.w - scaled(INSET) * (n + 1)) / n, 0);
  }
  return b;
}

int64_t button_left(const dialog_box& b, uint64_t i) {
  return b.x + scaled(INSET) + static_cast<int64_t>(i) * (b.button_w + scaled(INSET));
}

// The button under the point, counted from 1; 0 in a gap, beside the buttons or off the row.
uint64_t button_at(const dialog_box& b, int64_t px, int64_t py) {
  const int64_t left = b.x + scaled(INSET);
  if (b.buttons == 0 || py < b.row || py >= b.row + scaled(BUTTON_HEIGHT) || px < left) return 0;
  const int64_t pitch = b.button_w + scaled(INSET);
  const int64_t k = (px - left) / pitch;
  if (k >= static_cast<int64_t>(b.buttons) || (px - left) - k * pitch >= b.button_w) return 0;
  return static_cast<uint64_t>(k) + 1;
}

void move_focus(uint64_t key, uint64_t n) {
  form_dialog& d = dialog();
  if (key == gadra::KEY_LEFT && d.kind == DIALOG_CHOICE)
    d.focused_button = d.focused_button == 0 ? n - 1 : d.focused_button - 1;
  else
    d.focused_button = (d.focused_button + 1) % n;
  form_request_repaint();
}

bool is_focus_key(uint64_t key) {
  if (key == KEY_TAB) return true;
  return (key == gadra::KEY_LEFT || key == gadra::KEY_RIGHT) && dialog().kind != DIALOG_INPUT;
}

void on_key(uint64_t key, uint64_t n) {
  form_dialog& d = dialog();
  if (key == gadra::KEY_ENTER) {
    d.result = d.kind == DIALOG_INPUT ? 1 : d.focused_button + 1;
  } else if (key == gadra::KEY_ESCAPE) {
    if (d.kind == DIALOG_CHOICE) {
      d.cancelled = 1;
      d.result = n;
    } else {
      d.result = n == 1 ? 1 : 2;
    }
  } else if (n > 1 && is_focus_key(key)) {
    move_focus(key, n);
  } else if (d.kind == DIALOG_INPUT) {
    dialog_input_key(key);
    form_context& c = form_ctx();
    c.fields.caret_visible = 1;
    c.keys.last_caret_toggle_ms = frame_clock_ms();
    form_request_repaint();
  }
}

}  // namespace

void dialog_show_message(const char* title, const char* text, const char* first,
                         const char* second) {
  dialog_begin(DIALOG_MESSAGE);
  form_dialog& d = dialog();
  d.title = title;
  d.text = text;
  d.first_button = first;
  d.second_button = second;
  form_request_repaint();
}

void dialog_begin(uint64_t kind) {
  form_dialog& d = dialog();
  d.open = 1;
  d.kind = kind;
  d.result = 0;
  d.focused_button = 0;
  d.progress = FORM_DIALOG_NO_PROGRESS;
  d.cancelled = 0;
  d.button_count = FORM_DIALOG_BUTTONS;
}

void dialog_focus_button(uint64_t i) {
  if (i >= dialog_button_count()) return;
  dialog().focused_button = i;
  form_request_repaint();
}

uint64_t dialog_take_result() {
  const uint64_t r = dialog().result;
  dialog().result = 0;
  return r;
}

uint64_t dialog_event(const form_event* ev) {
  form_dialog& d = dialog();
  if (d.kind == DIALOG_PROGRESS) return 0;
  const dialog_box b = box();
  if (ev->kind == FORM_EVENT_PRESS) {
    const uint64_t hit =
        button_at(b, static_cast<int64_t>(ev->x), static_cast<int64_t>(ev->y));
    if (hit != 0) d.result = hit;
  } else if (ev->kind == FORM_EVENT_KEY) {
    on_key(ev->key, b.buttons);
  }
  if (d.result == 0) return 0;
  d.open = 0;
  form_request_repaint();
  return FORM_DIALOG_ANSWERED;
}

uint64_t dialog_button_count() {
  const form_dialog& d = dialog();
  switch (d.kind) {
    case DIALOG_PROGRESS:
      return 0;
    case DIALOG_CHOICE:
      return d.button_count;
    default:
      return d.second_button ? 2 : 1;
  }
}

const char* dialog_button_label(uint64_t i) {
  const form_dialog& d = dialog();
  if (d.kind == DIALOG_CHOICE) return dialog_nth_string(d.choices, i);
  return i == 0 ? d.first_button : d.second_button;
}

const char* dialog_nth_string(const char* list, uint64_t i) {
  if (!list) return nullptr;
  for (uint64_t k = 0; k < i; k++) list += std::strlen(list) + 1;
  return list;
}

uint64_t dialog_base_width() { return static_cast<uint64_t>(scaled(DIALOG_BASE_WIDTH)); }
uint64_t dialog_base_height() { return static_cast<uint64_t>(scaled(DIALOG_BASE_HEIGHT)); }
uint64_t dialog_width() { return static_cast<uint64_t>(box().w); }
uint64_t dialog_height() { return static_cast<uint64_t>(box().h); }
uint64_t dialog_x() { return static_cast<uint64_t>(box().x); }
uint64_t dialog_y() { return static_cast<uint64_t>(box().y); }
uint64_t dialog_button_row_y() { return static_cast<uint64_t>(box().row); }
uint64_t dialog_button_width() { return static_cast<uint64_t>(box().button_w); }
uint64_t dialog_button_x(uint64_t i) { return static_cast<uint64_t>(button_left(box(), i)); }

}  // namespace tarn
