// Test support: runs a program through the headless harness and reads what it left behind.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1;
    std::vector<std::string> trace; // lines without their time stamps
    std::vector<long> times;        // the time stamp of each line, in ms
    std::string out;                // standard output
    std::string err;                // standard error
    std::string shots;              // the folder the snapshots went to

    // Lines of one event ("text", "page", "key", ...), with the event word left off.
    std::vector<std::string> events(const std::string &name) const;
    // True when some trace line contains `part`.
    bool contains(const std::string &part) const;
    // Index of the first trace line from `from` on that contains `part`, or -1.
    int find(const std::string &part, int from = 0) const;
    std::string shot(const std::string &name) const { return shots + "/" + name + ".png"; }
};

// The light tutor's title animation plays until a key is pending, and a key already pending
// when it starts is thrown away: a script ends the title with a key that arrives while it plays
// (a plain key would only arrive when the program blocks).
inline const std::string LIGHTTITLE = "<wait:1000><Enter>";

// Runs `bin --headless --trace=... --shots=... args...` with the key script.
RunResult runProgram(const std::string &bin, const std::string &keys,
                     const std::vector<std::string> &args = {}, const std::string &input = "");
// Runs `bin args...` exactly as given, in a fresh folder of its own (the result's `shots`),
// after `prepare` has run in that folder; `trace` holds trace.txt of that folder, if any.
RunResult runArguments(const std::string &bin, const std::vector<std::string> &args,
                       const std::function<void()> &prepare = {});
inline RunResult runLight(const std::string &keys, const std::vector<std::string> &args = {}) {
    return runProgram(FLOXENLI_BIN, keys, args);
}
inline RunResult runMass(const std::string &keys, const std::vector<std::string> &args = {}) {
    return runProgram(FLOXENMA_BIN, keys, args);
}

// Compares a PNG with tests/golden/NAME.png byte for byte. With FLOXEN_UPDATE_GOLDEN=1 in the
// environment the golden image is rewritten; on a mismatch the actual image is kept beside the
// golden one as NAME.png.actual. Returns an empty string when they match, else why not.
std::string compareGolden(const std::string &png, const std::string &name);

// A fresh headless backend with the given key script (none by default), for tests that call the
// layer or a lesson directly.
void useHeadlessPlatform(const std::string &keys = "");
