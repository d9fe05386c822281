// Form instances: switching between parked contexts with their frame state, adding instances up
// to the limit, and the app's event and paint hooks bound to the hook instance; then two form
// windows of one program, each with its own shared buffer, stepped in turn and exported together.
#include <string>
#include <vector>

#include "gadra/a11y.h"
#include "host/a11y.h"
#include "host/settings.h"
#include "step_fixture.h"
#include "tarn/form/form_a11y.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_instance.h"
#include "tarn/form/form_popup.h"
#include "tarn/painter.h"

namespace {

using namespace tarn;
using gadra_test::gate_recorder;

// Shows how several form windows live in one program by parking one context and bringing back
// another. The form and frame calls answer for the current instance, so inst_switch() decides
// which window a later call reaches. The first tests cover switching, the slots that hold parked
// contexts, the word copy and the instance limit, with one slot whose memory is refused. The next
// install event and paint hooks, which run while the instance given to inst_set_hook_instance() is
// current. The last opens two windows, sends presses to one of them and reads both back from the
// accessibility upload.
constexpr uint32_t HOOK_COLOUR = 0xFFFF00FF;

class FormInstance : public form_test::StepHost {
 protected:
  // The instance count is process state, so it is cleared on both sides of a test; otherwise
  // instances added by one test would still be there in the next.
  void SetUp() override {
    StepHost::SetUp();
    inst_set_count_for_tests(0);
  }
  void TearDown() override {
    inst_set_count_for_tests(0);
    StepHost::TearDown();
  }

  // Reads one pixel through a saved copy of the current instance's frame state. Rows are width
  // pixels long, so (5, 2) is element 2 * width + 5. Nothing checks the bounds, and the result is
  // masked, so the colour it is compared with must be masked too.
  static uint32_t pixel(uint64_t x, uint64_t y) {
    frame_state s;
    frame_save_state(&s);
    return s.pixels[y * s.width + x] & FRAME_COLOUR_MASK;
  }
};

// The third row is the subtle one: instance 1 is below the count but has no slot. The switch parks
// instance 0 first, then finds nothing to load and returns false with instance 0 still current.
// That is why slot 0 exists afterwards although the switch failed.
TEST_F(FormInstance, SwitchesWithoutASecondInstanceCopyNothing) {
  start();
  struct row {
    const char* what;
    uint64_t count, target;
    bool switched, slot0;
  } rows[] = {
      {"the current instance", 1, 0, true, false},
      {"past the count", 1, 1, false, false},
      {"an instance never saved: instance 0 is parked first", 2, 1, false, true},
  };
  for (const row& r : rows) {
    // Passing through 0 starts each row from a cleared count instead of what the row before left.
    inst_set_count_for_tests(0);
    inst_set_count_for_tests(r.count);
    // An arbitrary mark: finding 77 in slot 0 below proves that the live context was copied there.
    form_ctx().build_count = 77;
    EXPECT_EQ(inst_switch(r.target), r.switched) << r.what;
    EXPECT_EQ(inst_current(), 0u) << r.what;
    EXPECT_EQ(inst_has_slot(0), r.slot0) << r.what;
    EXPECT_FALSE(inst_has_slot(1)) << r.what;
    if (r.slot0) {
      EXPECT_EQ(inst_slot(0)->build_count, 77u) << r.what;
    }
    EXPECT_EQ(form_step(), 0u) << r.what << ": the window still answers";
  }
}

// A slot is allocated on the first request and the same pointer is returned after that. Valid
// indexes run from 0 to INST_MAX - 1; anything above gives null, including the largest 64-bit
// value.
TEST_F(FormInstance, SlotsAreMadeOnceAndOnlyBelowTheLimit) {
  form_context* first = inst_slot(3);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(inst_slot(3), first);
  EXPECT_EQ(inst_slot(INST_MAX - 1) == nullptr, false);
  EXPECT_EQ(inst_slot(INST_MAX), nullptr);
  EXPECT_EQ(inst_slot(~uint64_t{0}), nullptr);
  EXPECT_FALSE(inst_has_slot(INST_MAX));
}

TEST_F(FormInstance, ContextSizeIsWholeWords) {
  EXPECT_EQ(inst_slot_size(), sizeof(form_context));
  EXPECT_EQ(inst_slot_size() % 8, 0u);
  // Whole words, each one that starts below the byte count.
  struct row {
    // last_copied is a count of words, not an index. With 17 bytes, words start at 0, 8 and 16,
    // all below 17, so three are copied and 24 bytes are written. A size that is not a multiple of
    // 8 would therefore run past its end, which is why the context size is checked above.
    uint64_t bytes, last_copied;
  } rows[] = {{0, 0}, {8, 1}, {16, 2}, {17, 3}};
  for (const row& r : rows) {
    uint64_t to[4] = {0, 0, 0, 0};
    const uint64_t from[4] = {1, 2, 3, 4};
    inst_copy_words(to, from, r.bytes);
    for (uint64_t i = 0; i < 4; i++)
      EXPECT_EQ(to[i], i < r.last_copied ? from[i] : 0u) << r.bytes << " bytes, word " << i;
  }
}

TEST_F(FormInstance, AddingStopsAtTheLimit) {
  start();
  // Starts at 1 because start() has already made instance 0. Each add returns the new index and
  // leaves that instance current, so the fresh context is what the checks below see.
  for (uint64_t n = 1; n < INST_MAX; n++) {
    EXPECT_EQ(inst_add(), n);
    EXPECT_EQ(inst_current(), n);
    EXPECT_EQ(inst_count(), n + 1);
    EXPECT_EQ(form_ctx().ui_scale, 1u) << "a fresh context has the defaults";
    EXPECT_EQ(frame_window(), ~uint64_t{0}) << "and no window yet";
  }
  EXPECT_EQ(inst_add(), FORM_NONE);
  EXPECT_EQ(inst_count(), INST_MAX);
  EXPECT_EQ(inst_current(), INST_MAX - 1);
  ASSERT_TRUE(inst_switch(0));
  EXPECT_EQ(form_step(), 0u);
}

TEST_F(FormInstance, ARefusedSlotLeavesTheCurrentInstance) {
  start();
  const uint64_t window = frame_window();
  {
    // Makes every mmap fail while the gate is in scope. The inner block ends it before the steps
    // below, which need the host to answer normally again.
    gate_recorder gate([](const test::host_call& c) {
      return c.nr == form_test::NR_MMAP ? form_test::ENOMEM_RESULT : test::PASS_ON;
    });
    EXPECT_EQ(inst_add(), FORM_NONE);
  }
  EXPECT_EQ(inst_count(), 1u);
  EXPECT_EQ(inst_current(), 0u);
  EXPECT_EQ(frame_window(), window);
  // Enter on the focused button must still answer, which shows that the failed add left the
  // context usable and not just the index unchanged.
  focus_on(form_test::BUTTON_ID);
  key('\r');
  EXPECT_EQ(form_step(), form_test::BUTTON_ID);
}

TEST_F(FormInstance, ASwitchBringsBackEachContextAndItsFrame) {
  start();
  const uint64_t first_window = frame_window();
  // Different marks, 5 here and 9 in instance 1, tell the two contexts apart after each switch.
  // The window is checked as well because the frame state is stored apart from the form fields and
  // has to travel with them.
  form_ctx().build_count = 5;
  ASSERT_EQ(inst_add(), 1u);
  form_ctx().build_count = 9;
  ASSERT_TRUE(inst_switch(0));
  EXPECT_EQ(form_ctx().build_count, 5u);
  EXPECT_EQ(frame_window(), first_window);
  ASSERT_TRUE(inst_switch(1));
  EXPECT_EQ(form_ctx().build_count, 9u);
  EXPECT_EQ(frame_window(), ~uint64_t{0});
  ASSERT_TRUE(inst_switch(0));
  EXPECT_EQ(form_step(), 0u);
}

// ---- hooks ----

struct recorded_event {
  uint64_t kind, x, y, flags, key;
};

// The callback is a plain static function that receives a pointer to the base struct. It casts
// back to the derived type to reach its own fields, so it may be installed only as part of a
// recording_hook, and the object must outlive its use as a hook.
struct recording_hook : form_app_event_hook {
  std::vector<recorded_event> seen;
  uint64_t swallow_key = 0;
  recording_hook() : form_app_event_hook{on} {}
  static void on(uint64_t kind, uint64_t x, uint64_t y, uint64_t flags, uint64_t key,
                 const form_app_event_hook* cell) {
    auto* self = const_cast<recording_hook*>(static_cast<const recording_hook*>(cell));
    self->seen.push_back({kind, x, y, flags, key});
    // A hook has no return value; it swallows an event by setting this flag in the shared cell.
    // Presses and releases are recorded but never swallowed here.
    if (kind == FORM_EVENT_KEY && key == self->swallow_key) form_event_hook_cell()->swallow = 1;
  }
};

// Covers the whole frame, so a pixel of another colour must have been drawn after the hook.
struct filling_hook : form_app_paint_hook {
  uint64_t calls = 0;
  filling_hook() : form_app_paint_hook{paint_all} {}
  static void paint_all(const form_app_paint_hook* cell) {
    auto* self = const_cast<filling_hook*>(static_cast<const filling_hook*>(cell));
    self->calls++;
    painter_fill_rect(*frame_painter()->paint, HOOK_COLOUR, 0, 0,
                      static_cast<double>(frame_width()), static_cast<double>(frame_height()));
  }
};

TEST_F(FormInstance, HooksRunOnlyForTheHookInstance) {
  start();
  recording_hook events;
  events.swallow_key = '\r';
  filling_hook paints;
  form_set_event_hook(&events);
  form_set_paint_hook(&paints);
  focus_on(form_test::BUTTON_ID);
  // The same Enter is sent in each row. It reaches the button and yields BUTTON_ID unless the hook
  // instance is the current one, 0; then the hook swallows it and the step returns 0.
  struct row {
    const char* what;
    uint64_t hook_instance;
    uint64_t result;
    bool called;
  } rows[] = {
      {"no hook instance", INST_NO_HOOK, form_test::BUTTON_ID, false},
      {"another instance", 1, form_test::BUTTON_ID, false},
      {"the current instance", 0, 0, true},
  };
  for (const row& r : rows) {
    inst_set_hook_instance(r.hook_instance);
    events.seen.clear();
    paints.calls = 0;
    key('\r');
    EXPECT_EQ(form_step(), r.result) << r.what;
    // Asks for the repaint explicitly, so that the paint count does not depend on whether the key
    // changed anything on screen.
    form_request_repaint();
    form_paint_frame();
    EXPECT_EQ(!events.seen.empty(), r.called) << r.what;
    EXPECT_EQ(paints.calls != 0, r.called) << r.what;
  }
  // The list is cleared for each row, so this is the single Enter of the last row.
  ASSERT_EQ(events.seen.size(), 1u);
  EXPECT_EQ(events.seen[0].kind, FORM_EVENT_KEY);
  EXPECT_EQ(events.seen[0].key, uint64_t{'\r'});
  // A key the hook lets through is routed as before.
  events.seen.clear();
  press(centre_x(form_test::BUTTON_ID), centre_y(form_test::BUTTON_ID));
  release(centre_x(form_test::BUTTON_ID), centre_y(form_test::BUTTON_ID));
  EXPECT_EQ(form_step(), form_test::BUTTON_ID);
  ASSERT_EQ(events.seen.size(), 2u);
  EXPECT_EQ(events.seen[0].kind, FORM_EVENT_PRESS);
  EXPECT_EQ(events.seen[0].x, centre_x(form_test::BUTTON_ID));
  EXPECT_EQ(events.seen[0].y, centre_y(form_test::BUTTON_ID));
  EXPECT_EQ(events.seen[0].flags & FORM_FLAG_PRIMARY, FORM_FLAG_PRIMARY);
}

TEST_F(FormInstance, EmptyHooksSwallowNothing) {
  start();
  // Instance 0 is made the hook instance, so the step does come to the point where a hook would be
  // called, once with null pointers and once with hooks that do nothing.
  inst_set_hook_instance(0);
  focus_on(form_test::BUTTON_ID);
  const form_app_event_hook nop_events{form_hook_nop};
  const form_app_paint_hook nop_paint{form_hook_nop};
  struct row {
    const char* what;
    const form_app_event_hook* events;
    const form_app_paint_hook* paint;
  } rows[] = {
      {"no hooks installed", nullptr, nullptr},
      {"the empty hooks", &nop_events, &nop_paint},
  };
  for (const row& r : rows) {
    form_set_event_hook(r.events);
    form_set_paint_hook(r.paint);
    key('\r');
    EXPECT_EQ(form_step(), form_test::BUTTON_ID) << r.what;
    form_paint_frame();
  }
}

TEST_F(FormInstance, HookPixelsLieUnderTheOverlays) {
  start();
  filling_hook paints;
  form_set_paint_hook(&paints);
  inst_set_hook_instance(0);
  static const char ITEMS[] = "One\0Two\0";
  form_popup_open(300, 300, 120, ITEMS, 2);
  form_paint_frame();
  // This point lies left of the popup, which starts at x 300. The next one is inside it: 360 is
  // 300 plus half the width of 120.
  EXPECT_EQ(pixel(5, 470), HOOK_COLOUR & FRAME_COLOUR_MASK) << "the hook drew over the scene";
  EXPECT_NE(pixel(360, 300 + form_popup_height() / 2), HOOK_COLOUR & FRAME_COLOUR_MASK)
      << "the popup over the hook";
}

// ---- two windows ----

struct a11y_entry {
  uint64_t id, window;
  std::string name;
};

// Decodes the raw records of the last upload. The id is stored low byte first, so bytes 0x05 0x81
// give 0x8105. Records with ids below FA11Y_ID_FIRST are passed over. The name length is bounded
// by the field because a full field need not end in a zero.
std::vector<a11y_entry> uploaded_nodes() {
  const host::a11y_upload& u = host::a11y_last_upload();
  std::vector<a11y_entry> out;
  for (uint64_t i = 0; i < u.records; i++) {
    const uint8_t* r = &u.bytes[i * base::A11Y_RECORD_BYTES];
    const uint64_t id = r[base::A11Y_ID_OFFSET] | uint64_t{r[base::A11Y_ID_OFFSET + 1]} << 8;
    if (id < FA11Y_ID_FIRST) continue;
    const char* name = reinterpret_cast<const char*>(r + base::A11Y_NAME_OFFSET);
    out.push_back({id, r[base::A11Y_WINDOW_OFFSET], std::string(name, strnlen(name, base::A11Y_NAME_BYTES))});
  }
  return out;
}

// Returns the first match or null. The pointer goes into the given vector, so it must not be used
// after that vector is gone.
const a11y_entry* named(const std::vector<a11y_entry>& all, const std::string& name) {
  for (const a11y_entry& e : all)
    if (e.name == name) return &e;
  return nullptr;
}

TEST_F(FormInstance, TwoWindowsStepInTurnAndExportTogether) {
  host::settings_set_a11y_consumer(true);
  start();
  const uint64_t first_window = frame_window();
  form_test::lambda_build second_build([] { form_add_button(form_content_root(), "Second", 40); });
  ASSERT_EQ(inst_add(), 1u);
  ASSERT_TRUE(form_open_window(200, 100, 300, 200, "Second", form_test::LAUNCHER, &second_build));
  const uint64_t second_window = frame_window();
  EXPECT_NE(second_window, first_window);
  frame_state second_frame;
  frame_save_state(&second_frame);
  EXPECT_EQ(form_step(), 0u);
  ASSERT_TRUE(inst_switch(0));
  frame_state first_frame;
  frame_save_state(&first_frame);
  ASSERT_NE(first_frame.front, nullptr) << "each window shows its own shared buffer";
  ASSERT_NE(second_frame.front, nullptr);
  EXPECT_NE(first_frame.front, second_frame.front);
  const host::host_window* first_host = host::window_by_handle(gadra::win_handle(first_window));
  const host::host_window* second_host = host::window_by_handle(gadra::win_handle(second_window));
  ASSERT_NE(first_host, nullptr);
  ASSERT_NE(second_host, nullptr);
  EXPECT_NE(first_host->buffer, nullptr);
  EXPECT_NE(second_host->buffer, nullptr);
  EXPECT_NE(first_host->buffer, second_host->buffer);

  // A press queued for the second window waits for its instance's step.
  ASSERT_TRUE(inst_switch(1));
  // The canvas and the button position are read while instance 1 is current, since these helpers
  // answer for the current context. Switching back first makes the queued events wait for an
  // instance that is not current.
  const uint64_t second_canvas = frame_canvas_widget();
  const uint64_t bx = centre_x(40), by = centre_y(40);
  ASSERT_TRUE(inst_switch(0));
  gadra::wevent_queue_push(second_canvas, gadra::CANVAS_PRESS, at(bx, by), FORM_FLAG_PRIMARY);
  gadra::wevent_queue_push(second_canvas, gadra::CANVAS_RELEASE, at(bx, by), 0);
  // Events are addressed to a canvas widget. This step leaves those of the other canvas in the
  // queue, and the step of instance 1 then turns them into button 40.
  EXPECT_EQ(form_step(), 0u) << "instance 0 sees nothing of it";
  ASSERT_TRUE(inst_switch(1));
  EXPECT_EQ(form_step(), 40u);
  ASSERT_TRUE(inst_switch(0));
  focus_on(form_test::BUTTON_ID);
  key('\r');
  EXPECT_EQ(form_step(), form_test::BUTTON_ID);

  gadra::a11y_tick(true);
  const std::vector<a11y_entry> nodes = uploaded_nodes();
  const a11y_entry* ok = named(nodes, "OK");
  const a11y_entry* second = named(nodes, "Second");
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(second, nullptr);
  // The ranges do not overlap: instance 0 stays below 0x8100 and instance 1 has 0x8100 to 0x81FF.
  // The id alone therefore tells which instance a node belongs to, as the action below needs.
  EXPECT_LT(ok->id, 0x8100u);
  EXPECT_EQ(ok->window, first_window);
  EXPECT_GE(second->id, 0x8100u);
  EXPECT_LT(second->id, 0x8200u);
  EXPECT_EQ(second->window, second_window);
  EXPECT_EQ(inst_current(), 0u) << "the export switches back";
  // An action on the second window's node reaches its instance.
  fa11y_action(second->id);
  // The action leaves instance 0 current, and its answer appears when instance 1 takes its next
  // step.
  EXPECT_EQ(inst_current(), 0u);
  ASSERT_TRUE(inst_switch(1));
  EXPECT_EQ(form_step(), 40u);
  ASSERT_TRUE(inst_switch(0));
}

}  // namespace
