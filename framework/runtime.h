// The run time under the programs: the platform they call, the trace, the drawing-speed model
// and the one way out. The start-up (launch.h) sets it up.
#pragma once

#include "options.h"
#include "platform.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// Outside text as a message quotes it: control characters as \xNN codes, so that the message
// stays one line, and a very long text cut short.
std::string printable(std::string_view s);
// Installs the backend every call of the programs goes to (the start-up; unit tests directly).
void setPlatform(std::unique_ptr<Platform> platform);
// The options of this run, and the program's name as it was called, for messages.
void setRuntimeOptions(const Options &o, const std::string &program);
// The trace goes to `f` (taken over, closed at the end); null for none.
void setTraceStream(std::FILE *f);
// The descriptor of the trace's file, which its stream does not tell (for a run taken back).
void setTraceDescriptor(int fd);
// Asks the run to end at the next call to the platform, cleanly. Safe in a signal handler; true
// when a stop was already waiting.
bool requestStop();
// True once a stop signal has asked the run to end (safe to ask at any time).
bool stopRequested();
// `hook` runs first thing in HALT, once per registration (a service's clean-up: a half-written
// file removed). Registering the same hook again does nothing.
void atHalt(void (*hook)());
Platform &activePlatform();
const Options &runtimeOptions();

// The run is being ended from outside (the window closed, a stop signal), not by the program.
void markEndFromOutside();
bool endFromOutside();
// Ends the program: traces `exit <code>`, stops the tone and leaves with that code.
[[noreturn]] void HALT(int code);
// Ends a run that cannot give what its options asked for (a snapshot or trace that cannot be
// written): one line on standard error, code 2.
[[noreturn]] void failRun(const std::string &why);

// Trace lines: "<ms> <event> <fields>". Nothing is written without --trace, nor while `quiet`
// (a session replayed unseen).
void setTraceQuiet(bool quiet);
// The trace's file descriptor (for a run taken back, which goes on writing it), or -1; its
// lines so far are written out first.
int traceDescriptor();
bool tracing();
void trace(const std::string &event);
std::string traceQuote(const std::string &s);
void setTraceFile(const std::string &path); // tests

// The run's start at a lesson (--lesson=NAME: the start-up finds its keys).
// Starts the run at the lesson of that name: its menu keys wait for the menus. Both texts must
// outlive the run.
void startAtLesson(const char *name, const char *keys);
// True while the start lesson's keys have not all been taken: the title and opening pages
// then go on without waiting.
bool lessonKeysPending();
// The next key of the start lesson for a menu, or 0 when none is left. The last one taken
// traces `lesson NAME`: the lesson begins.
char takeLessonKey();

// The program's top menu is being drawn: the platform hears of it (the page asks before a Q
// there ends the program).
void topMenuShown();

// The drawing-speed model. A machine of the programs' era wrote about two million pixels a
// second; every pixel written costs that much time, and so does a little each key poll.
constexpr double kPixelsPerSecond = 2.0e6;
constexpr uint64_t kKeyPollUs = 10;
// On CGA the era's machine was an 8088 PC, on which the graphics library's PUTPIXEL took about
// 280 µs a call against the 0.5 µs of a pixel that a line or a picture moves (and an eighth of
// that for a clear); the wave and photon lessons, which draw their waves point by point, count
// on it: they wait on 640-pixel screens and draw fewer points on 320-pixel ones "so that the
// two adapters run alike".
constexpr double kCgaPointUs = 280.0;
// What the graphics layer has drawn so far: it adds every pixel it writes (and every PUTPIXEL
// of a CGA mode) here, and the model charges for them when paceSync pays.
struct DrawingCounts {
    uint64_t pixels = 0;
    uint64_t cgaPoints = 0;
};
extern DrawingCounts drawn;
// Pays the drawing done since the last payment: the backend's clock moves on by its time. It is
// paid at the same moments in every run, whatever observes it: before a key is read or polled,
// a wait, a tone started or stopped and a frame shown as graphics start or end. A trace line,
// a recording or a snapshot never pays; a trace line tells the clock as it stands once paid.
void paceSync();
