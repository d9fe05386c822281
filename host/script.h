// The headless front end's script: one command a line, run in host time.
//
//   wait MS       let MS milliseconds of host time pass before the next command
//   shot FILE     write the screen as a PNG file
//   screen W H    change the screen size
//   scale N       change the UI scale (the program asks once: only a change before its first
//                 query is seen)
//
// Blank lines and lines beginning with "#" are skipped. Commands up to the first wait run before
// the program starts; the rest run as the program lets host time pass (it sleeps or yields). When
// the program returns, the commands left run at once, each wait moving the clock on. A script
// that ends while the program is still running ends the run, as a test harness that has seen
// what it wanted does.
#pragma once

#include <cstdint>

namespace host {

// Reads and checks a script from FILE ("-" for standard input); false, with the reason in the
// host log, when it cannot be read or has a bad line.
bool script_load(const char* path);
bool script_load_text(const char* text);

// Runs the commands before the first wait and starts following the clock.
void script_start();
// Runs what is left (after the program returned).
void script_finish();
// True when every command has run.
bool script_done();

// Called when the script ends while the program runs; the default logs and ends the process
// with status 0. Tests install their own; null restores the default.
using script_end_fn = void (*)();
void script_set_end_handler(script_end_fn fn);

// Forgets the script and stops following the clock.
void script_reset();

}  // namespace host
