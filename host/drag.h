// The host's drag state: whether a drag is in progress (service sub-function 18), and its end,
// which the program reports with sub-function 17 after it saw one. Drags are started by the
// pointer input of a front end (or by a test).
#pragma once

namespace host {

void drag_set_active(bool active);
bool drag_active();

}  // namespace host
