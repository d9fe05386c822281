// The painters' trace lines of one fixture, byte for byte: scripts find widgets' text and the
// eye's place on the screen through them.
#include <string>

#include "gadra/conf.h"
#include "gadra/paint_field.h"
#include "painter_fixture.h"

namespace {

using namespace gadra;
using namespace painter_test;

using PainterTrace = PainterTest;

// Radius lines come from the animation module's log; the painters' own lines are these.
std::string painter_lines(const gadra_test::gate_recorder& rec) {
  std::string out;
  for (const std::string& w : rec.writes())
    for (const char* prefix : {"gadra: text", "gadra: knopf", "gadra: eye"})
      if (w.rfind(prefix, 0) == 0) out += w;
  // The process id is the test run's own.
  for (size_t at = out.find(" pid="); at != std::string::npos; at = out.find(" pid=", at + 1)) {
    size_t end = at + 5;
    while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
    out.replace(at + 5, end - at - 5, "P");
  }
  return out;
}

TEST_F(PainterTrace, LinesOfAFixtureByteForByte) {
  const uint64_t label = make(KIND_LABEL, "Name", 10, 10, 100, 20);
  const uint64_t button = make(KIND_BUTTON, "OK", 120, 10, 60, 28, WF_ACCENT);
  const uint64_t list = make(KIND_LIST, "Anna\tanna@example.org\nBo", 10, 50, 200, 100);
  widget_set(list, WD_LINES, 2);
  widget_set(list, WD_TWO_LINE, 1);
  const uint64_t table = make(KIND_TABLE, "Name\tSize\nx\t1", 10, 160, 200, 30);
  widget_set(table, WD_LINES, 2);
  widget_set(table, WD_COLUMNS, 2);
  const uint64_t field = make(KIND_TEXT_FIELD, "pw", 220, 50, 90, 24, WF_PASSWORD | WF_MASKED);
  gadra_test::gate_recorder rec;
  wconf_set_trace(true);
  paint({label, button, list, table, field});
  paint({field});  // in place and unchanged: no second eyerect line
  wpaint_eye_toggle(field, true);
  paint({field});
  wconf_set_trace(false);
  // The accent button's text is on-accent over the accent face; the list's current row is line
  // 0, whose second line is traced first; the table's rows get no lines.
  EXPECT_EQ(painter_lines(rec),
            "gadra: text win=4096 kind=1 x=10 base=22 fg=1052688 bg=15790320 tw=44 ax=40 ay=30 nq=4 nv=4 t=Name\n"
            "gadra: knopf x=120 y=10 w=60 h=28 r=0 ax=160 ay=40\n"
            "gadra: text win=4096 kind=2 x=139 base=30 fg=16777024 bg=13369344 tw=21 ax=40 ay=30 nq=2 nv=2 t=OK\n"
            "gadra: text2 win=4096 kind=5 x=16 base=83 fg=16777215 bg=3368652 tw=116 ax=40 ay=30 nq=16 nv=16 px=12 t=anna@example.org\n"
            "gadra: text win=4096 kind=5 x=16 base=64 fg=16777215 bg=3368652 tw=38 ax=40 ay=30 nq=4 nv=4 t=Anna\n"
            "gadra: text win=4096 kind=5 x=16 base=102 fg=1052688 bg=16775422 tw=19 ax=40 ay=30 nq=2 nv=2 t=Bo\n"
            "gadra: text win=4096 kind=6 x=16 base=175 fg=1052688 bg=14544639 tw=44 ax=40 ay=30 nq=4 nv=4 t=Name\n"
            "gadra: text win=4096 kind=6 x=116 base=175 fg=1052688 bg=14544639 tw=30 ax=40 ay=30 nq=4 nv=4 t=Size\n"
            "gadra: eyerect x=286 y=50 w=24 shown=0 pid=P\n"
            "gadra: eye id=4 shown=1 len=2 pid=P\n"
            "gadra: eyerect x=286 y=50 w=24 shown=1 pid=P\n");
}

}  // namespace
