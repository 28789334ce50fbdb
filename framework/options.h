// The options a program is started with. With none it runs for a person (a window or a browser
// page); --headless and the rest are the harness's, for tests and recordings.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// The longest key script taken, in bytes: far above any test's, and a bound on what a run holds.
constexpr size_t kMaxKeyScriptBytes = 16u << 20;

struct Options {
    bool headless = false;
    std::string adapter = "vga";
    std::string keys;
    bool haveKeys = false;
    std::string keysFile; // the file the key script was read from, if any
    std::string tracePath;
    std::string shotsDir;
    std::string failRegister;    // name of a driver or font whose registration fails (tests)
    bool traceHeap = false;      // trace the heap at every top menu
    std::string recordPath;      // an animated GIF of the run
    std::string transcriptPath;  // the pages and prompts as text
    bool describe = false;       // the transcript says what the pictures show too
    bool traceTextBoxes = false; // trace the screen rectangle of every text written at a position
    std::string lesson;          // the lesson to start at (framework/lessonlinks.h), or empty
    std::string saveKeysPath;    // the run's keys, saved as a session
    std::string resumePath;      // a saved session to go on from
    bool continueRun = false;    // go on from the newest session kept in the state folder
    int slowness = 1;            // the window's pace: 1, 2 or 4 real seconds to one of the program
};

class Platform;

// The backends a program can run on: `person` shows it to someone (the window, or the browser
// page), `script` runs it from a key script on a virtual clock. Each returns null with `error`
// set when it cannot start.
struct Backends {
    std::unique_ptr<Platform> (*person)(const Options &, const char *title, std::string &error);
    std::unique_ptr<Platform> (*script)(const Options &, std::string &error);
};
