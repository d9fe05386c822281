// The window front end (SDL2): the compositor's screen shown 1:1 in a desktop window of the
// screen's size, in real time, with the desktop's keyboard, pointer and clipboard.
//
// It has no thread of its own. It runs inside the program's host calls, on the program's one
// thread: it reads the desktop's events at every 2103 (next event), at every slice of a sleep and
// at every yield, routes them as the headless script's input is routed (input.h), and redraws
// there, at most every 16 ms and only after a change.
//
// Resizing the desktop window changes the screen; closing it closes every host window (event 5)
// and ends the run 2 s later if the program still runs.
#pragma once

namespace host {

// Opens the desktop window at the screen's size and joins the host: its entry, the real-time
// clock and the clipboard. Call after install() and before the program starts. False, with the
// reason in the host log, when the desktop cannot be reached.
bool front_window_open();
// Lets the desktop go and leaves the host as it was (the run's end, tests).
void front_window_close();

}  // namespace host
