// The headless front end's script: one command a line, run in host time. WIN is a window's
// creation number (1 for the run's first, never reused) or `active`; X, Y are screen pixels.
//
//   wait MS                 let MS milliseconds of host time pass before the next command
//   shot FILE               write the screen as a PNG file
//   screen W H              change the screen size
//   scale N                 change the UI scale (the program asks once: only a change before
//                           its first query is seen)
//   time H:MM               set the host's local time of day
//   contrast on|off         switch the host's high-contrast setting
//   type TEXT               the rest of the line as key bytes, a character at a time; escapes
//                           \\ \t \n \r \xHH
//   key [MOD+...]NAME [N]   one key (see key_encoder.h), N times; a refused key is a bad line
//   bytes B...              raw key bytes (decimal or 0xHH), an event each, outside the batches
//   move X Y [shift] [ctrl]
//   press, release, click X Y [left|right] [shift] [ctrl]
//   wheel, hwheel X Y N     N notches, up or right positive
//   focus WIN|none          activate a window (even a hidden one), or none
//   close WIN               the host closes it: off screen and inactive at once, event 5 last
//   resize WIN W H          at once, with event 7
//   act ID [WIN]            accessibility action on record ID (default the active window, else
//                           the newest open one)
//   area Y H                the area the launcher keeps clear of (0 0: none)
//   caret steady|blink
//   dump-windows FILE       the window table as text
//   mark TEXT               the log line "host: mark TEXT"
//   power                   one press of the power key
//   standby N               standby's answer a second after its start (default 1; 0: never)
//   netview N               the default network-view mode
//   uid N                   the session user (1870 sub 8, getuid, geteuid)
//   consumer on|off         whether an accessibility consumer listens
//   dump-a11y FILE          the last complete accessibility upload as a tree, or "none"
//   clip TEXT               the clipboard's text, escapes as for type
//   drag on|off             whether a drag is in progress
//   heads WxH+X+Y,...       the display heads
//   head N                  the current head
//   fail-start N            the next process start answers -N
//
// Blank lines and lines beginning with "#" are skipped. Commands up to the first wait run before
// the program starts; the rest run as the program lets host time pass (it sleeps or yields). When
// the program returns, the commands left run at once, each wait moving the clock on. A script
// that ends while the program is still running ends the run, as a test harness that has seen
// what it wanted does. A command that names a window that is not there is logged and passed
// over; a file that cannot be written (shot, dump-windows, dump-a11y) fails the run.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Reads and checks a script from FILE ("-" for standard input); false, with the reason in the
// host log, when it cannot be read or has a bad line.
bool script_load(const char* path);
bool script_load_text(const char* text);

// The loaded commands written back as a script that loads to the same commands.
std::string script_text();
// Every command with its arguments and what it does, for --help: lines indented by `indent`.
std::string script_help(int indent);

// Runs the commands before the first wait and starts following the clock.
void script_start();
// Runs what is left (after the program returned).
void script_finish();
// True when every command has run.
bool script_done();
// True once a command could not do its job in a way that makes the run's result wrong (a file
// it should have written is missing); the run then exits non-zero.
bool script_failed();

// Called when the script ends while the program runs; the default logs and ends the process
// with status 0 (1 when the script failed). Tests install their own; null restores the default.
using script_end_fn = void (*)();
void script_set_end_handler(script_end_fn fn);

// Forgets the script and stops following the clock.
void script_reset();

}  // namespace host
