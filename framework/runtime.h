// Program start-up (options and backend), the trace, the drawing-speed model and the one way out.
#pragma once

#include "options.h"
#include "platform.h"

#include <cstdint>
#include <string>

// Parses the options and makes the backend: the script one with --headless, else the person's.
// Returns false with `exitCode` set when the program must end at once: after --help or --version
// (code 0), on bad options (one line on standard error, code 2), or with no way to show a person
// the program (code 1).
bool STARTRUNTIME(int argc, char **argv, const char *title, const Backends &backends,
                  int &exitCode);
// Installs a backend directly (unit tests).
void SETPLATFORM(std::unique_ptr<Platform> platform);
Platform &PLATFORM();
const Options &OPTIONS();

// Ends the program: traces `exit <code>`, stops the tone and leaves with that code.
[[noreturn]] void HALT(int code);

// Trace lines: "<ms> <event> <fields>". Nothing is written without --trace.
bool TRACING();
void TRACE(const std::string &event);
std::string QUOTE(const std::string &s);
void SETTRACEFILE(const std::string &path); // tests
// With --trace-heap: a line `heap <bytes> <blocks>` with what the heap holds now. The programs
// write it each time their top menu is drawn, so that a run shows whether memory stays flat.
void TRACEHEAP();

// The drawing-speed model. A machine of the programs' era wrote about two million pixels a
// second; every pixel written costs that much time, and so does a little each key poll.
constexpr double PIXELSPERSECOND = 2.0e6;
constexpr uint64_t KEYPOLLUS = 10;
// On CGA the era's machine was an 8088 PC, on which the graphics library's PUTPIXEL took about
// 30 µs a call against the 0.5 µs of a pixel that a line, a picture or a clear moves; the wave
// and photon lessons, which draw their waves point by point, count on it: they wait on 640-pixel
// screens and draw fewer points on 320-pixel ones "so that the two adapters run alike".
constexpr double CGAPOINTUS = 280.0;
// Passes the drawing time accumulated since the last call on to the backend's clock.
void PACESYNC();
