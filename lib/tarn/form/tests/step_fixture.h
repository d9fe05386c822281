// The step tests' fixture: a small form (a field, a text list of 40 rows showing 8, a button)
// in an app window, with canvas events queued in process and steps run through form_step.
#pragma once

#include <string>

#include "gadra/events.h"
#include "host/clock.h"
#include "host/windows.h"
#include "life_fixture.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_step.h"

namespace form_test {

constexpr uint64_t FIELD_ID = 1, LIST_ID = 2, BUTTON_ID = 3;
constexpr uint64_t LIST_ROWS = 40, LIST_SHOWN = 8;

inline const std::string& forty_rows() {
  static const std::string text = [] {
    std::string t;
    for (uint64_t i = 0; i < LIST_ROWS; i++) t += "row " + std::to_string(i) + "\n";
    return t;
  }();
  return text;
}

// Host time that moves only when a test or an idle turn moves it.
struct virtual_time {
  virtual_time() { host::clock_set_virtual(true); }
  ~virtual_time() { host::clock_set_virtual(false); }
  virtual_time(const virtual_time&) = delete;
  virtual_time& operator=(const virtual_time&) = delete;
};

class StepHost : public LifeHost {
 protected:
  void SetUp() override {
    LifeHost::SetUp();
    build.fn = [] {
      using namespace tarn;
      form_add_field(form_content_root(), FIELD_ID, 200, nullptr);
      list_add_text_list(form_content_root(), LIST_ID, 300, LIST_SHOWN * list_one_line_height(),
                         1, forty_rows().c_str());
      control(NODE_BUTTON, BUTTON_ID, "OK", 80, 28);
    };
  }

  // The window open and its first step run.
  void start() {
    open_app(640, 480);
    EXPECT_EQ(tarn::form_step(), 0u);
  }

  static void push(uint64_t type, uint64_t value, uint64_t flags = 0) {
    gadra::wevent_queue_push(tarn::frame_canvas_widget(), type, value, flags);
  }
  static void key(uint64_t code) { push(gadra::CANVAS_KEY, code); }
  static void keys(const char* text) {
    for (const char* p = text; *p; p++) key(static_cast<uint8_t>(*p));
  }
  static uint64_t at(uint64_t x, uint64_t y) { return x << 16 | y; }
  static void press(uint64_t x, uint64_t y, uint64_t flags = tarn::FORM_FLAG_PRIMARY) {
    push(gadra::CANVAS_PRESS, at(x, y), flags);
  }
  static void release(uint64_t x, uint64_t y) { push(gadra::CANVAS_RELEASE, at(x, y)); }
  static void move(uint64_t x, uint64_t y) { push(gadra::CANVAS_MOVE, at(x, y)); }
  static void wheel(uint64_t x, uint64_t y, int64_t notches) {
    push(gadra::CANVAS_WHEEL_V, at(x, y), static_cast<uint64_t>(notches) & 0xFFFF);
  }

  static uint64_t centre_x(uint64_t id) {
    const uint64_t n = tarn::form_find_node(id);
    return tarn::form_node_x(n) + tarn::form_node_w(n) / 2;
  }
  static uint64_t centre_y(uint64_t id) {
    const uint64_t n = tarn::form_find_node(id);
    return tarn::form_node_y(n) + tarn::form_node_h(n) / 2;
  }
  static void click(uint64_t id) {
    press(centre_x(id), centre_y(id));
    release(centre_x(id), centre_y(id));
  }
  static std::string field_text() { return tarn::form_field_text(FIELD_ID); }
  static uint64_t first_row() {
    return tarn::form_ctx().lists.first_row[tarn::list_slot_of_id(LIST_ID)];
  }
  static uint64_t paints() { return tarn::form_ctx().paint_count; }
  // The focus on the id, settled by a step.
  static void focus_on(uint64_t id) {
    tarn::form_focus_id(id);
    tarn::form_step();
  }
};

}  // namespace form_test
