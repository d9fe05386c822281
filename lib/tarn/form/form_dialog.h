// The form layer's modal dialog: a card over the centre of the canvas with a title, a text line,
// its buttons and, by kind, a one-line input field or a progress bar. While open it takes every
// input event of the step; an answer stores the answering button's number, closes the dialog and
// makes the step answer FORM_DIALOG_ANSWERED, after which the app takes the number.
//
// The dialog borrows the texts it is given: they must stay valid while it is open.
#pragma once

#include <cstdint>

#include "tarn/form/form_context.h"
#include "tarn/form/frame.h"

namespace tarn {

enum form_dialog_kind : uint64_t {
  DIALOG_MESSAGE = 0,
  DIALOG_INPUT = 1,
  DIALOG_CHOICE = 2,
  DIALOG_PROGRESS = 3,  // no buttons, no answer
};

// The step's answer when the dialog was answered: -3 in the low 32 bits.
constexpr uint64_t FORM_DIALOG_ANSWERED = 0xFFFFFFFD;
// Logical units: the message dialog's size, a choice button's share of a choice dialog's width.
constexpr uint64_t DIALOG_BASE_WIDTH = 320;
constexpr uint64_t DIALOG_BASE_HEIGHT = 148;
constexpr uint64_t DIALOG_CHOICE_WIDTH = 136;
// The longest input text: its buffer's last byte is kept for the NUL.
constexpr uint64_t DIALOG_INPUT_MAX = FORM_DIALOG_INPUT_BYTES - 1;

// A message dialog (replacing one that is open) with one button, or two when `second` is set.
void dialog_show_message(const char* title, const char* text, const char* first,
                         const char* second);
// Opens a dialog of that kind with no answer, the focus on button 0, no progress bar and two
// choice buttons; the input text, its caret and the choice list stay as they were.
void dialog_begin(uint64_t kind);
// Ignored unless the open dialog shows button i.
void dialog_focus_button(uint64_t i);
// The answering button from 1, or 0; then 0.
uint64_t dialog_take_result();
// 0, or FORM_DIALOG_ANSWERED when this event answered the dialog.
uint64_t dialog_event(const form_event* ev);
void dialog_paint();

uint64_t dialog_button_count();
// Button i's label; a choice dialog's from its list of NUL-terminated labels.
const char* dialog_button_label(uint64_t i);
// The string after the first i of consecutive NUL-terminated strings.
const char* dialog_nth_string(const char* list, uint64_t i);

// Geometry in canvas pixels, from the canvas size and the dialog's fields. A canvas too small for
// the dialog narrows it down to nothing and starts it at the canvas's top or left edge.
uint64_t dialog_base_width();
uint64_t dialog_base_height();
uint64_t dialog_width();
uint64_t dialog_height();
uint64_t dialog_x();
uint64_t dialog_y();
uint64_t dialog_button_row_y();
uint64_t dialog_button_width();
uint64_t dialog_button_x(uint64_t i);

// The frame's overlay: the dialog while it is open.
void form_dialog_paint();

// The input dialog's line: a key edits it, and it is drawn at the box as a focused field.
void dialog_input_key(uint64_t key);
void dialog_input_paint(double x, double y, double w, double h);

}  // namespace tarn
