// Test support: runs a program through the headless harness and reads what it left behind.
#pragma once

#include "readfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The programs' exit codes.
constexpr int kExitQuit = 0;        // a normal quit (Q, or the window closed)
constexpr int kExitNoGraphics = 1;  // graphics could not start
constexpr int kExitBadOptions = 2;  // a malformed option or key script
constexpr int kExitEndOfScript = 3; // the key script ran out while the program waited
constexpr int kExitStalled = 4;     // 30 virtual minutes without a key consumed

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
    // Index of the first trace line from `from` on that contains `part`, or -1 (always -1 when
    // `from` is -1, the answer of an earlier find that failed).
    int find(const std::string &part, int from = 0) const;
    std::string shot(const std::string &name) const { return shots + "/" + name + ".png"; }
};

// The light tutor's title animation plays until a key is pending, and a key already pending
// when it starts is thrown away: a script ends the title with a key that arrives while it plays
// (a plain key would only arrive when the program blocks).
inline const std::string kLightTitle = "<wait:1000><Enter>";

// Runs `bin --headless --trace=... --shots=... args...` with the key script, in a fresh folder
// under $TMPDIR (or /tmp). The folder is removed when the test passes and kept, with a line
// saying where, when it fails.
RunResult runProgram(const std::string &bin, const std::string &keys,
                     const std::vector<std::string> &args = {}, const std::string &input = "");
// Runs `bin args...` exactly as given, in a fresh folder of its own (the result's `shots`, kept
// as runProgram's are), after `prepare` has run in that folder; `trace` holds that folder's
// trace.txt, if any.
RunResult runArguments(const std::string &bin, const std::vector<std::string> &args,
                       const std::function<void()> &prepare = {});
inline RunResult runLight(const std::string &keys, const std::vector<std::string> &args = {}) {
    return runProgram(FLOXENLI_BIN, keys, args);
}
inline RunResult runMass(const std::string &keys, const std::vector<std::string> &args = {}) {
    return runProgram(FLOXENMA_BIN, keys, args);
}

// A fresh folder under $TMPDIR (or /tmp), removed like runProgram's when the test passes.
std::string makeTestFolder();

// The quoted lines of a `page` event (the fields after the event word), with `\"` and `\\`
// taken back to the characters they stand for.
std::vector<std::string> pageLines(const std::string &pageEvent);

// Compares a PNG's pixels with those of tests/golden/NAME.png. With FLOXEN_UPDATE_GOLDEN=1 in
// the environment the golden image is rewritten; on a mismatch the actual image is kept beside
// the golden one as NAME.png.actual and the differing pixels are marked in NAME.png.diff.png.
// Returns an empty string when they match, else how many pixels differ and where.
std::string compareGolden(const std::string &png, const std::string &name);

// A parameterised case's name made of texts that describe it: {"title pictures", "ega"} gives
// "title_pictures_ega", {"<Enter>R"} "Enter_R" (a test name holds only letters, digits and '_').
std::string caseName(const std::vector<std::string> &texts);

// Empty when two frames of palette colours, `width` pixels a row, are equal; else how many
// pixels differ, the first and the box around them.
std::string frameDifference(const std::vector<uint8_t> &want, const std::vector<uint8_t> &got,
                            int width);

// A fresh headless backend with the given key script (none by default), for tests that call the
// layer or a lesson directly.
void useHeadlessPlatform(const std::string &keys = "");

// Substring checks whose failures show the text that was searched:
//   EXPECT_HAS(text, part), EXPECT_LACKS(text, part) on one string, EXPECT_STARTS(text, prefix);
//   EXPECT_IN_TRACE(lines, part), EXPECT_NOT_IN_TRACE(lines, part) on trace lines (a RunResult's
//   `trace`), and EXPECT_IN_TRACE_IF(lines, part, wanted) when whether it is there is a case's.
::testing::AssertionResult textHas(const char *textExpr, const char *partExpr,
                                   const char *wantedExpr, const std::string &text,
                                   const std::string &part, bool wanted);
::testing::AssertionResult traceHas(const char *linesExpr, const char *partExpr,
                                    const char *wantedExpr, const std::vector<std::string> &lines,
                                    const std::string &part, bool wanted);
::testing::AssertionResult textStarts(const char *textExpr, const char *prefixExpr,
                                      const std::string &text, const std::string &prefix);
#define EXPECT_STARTS(text, prefix) EXPECT_PRED_FORMAT2(textStarts, text, prefix)
#define EXPECT_HAS(text, part) EXPECT_PRED_FORMAT3(textHas, text, part, true)
#define EXPECT_LACKS(text, part) EXPECT_PRED_FORMAT3(textHas, text, part, false)
#define ASSERT_HAS(text, part) ASSERT_PRED_FORMAT3(textHas, text, part, true)
#define EXPECT_IN_TRACE(lines, part) EXPECT_PRED_FORMAT3(traceHas, lines, part, true)
#define EXPECT_NOT_IN_TRACE(lines, part) EXPECT_PRED_FORMAT3(traceHas, lines, part, false)
#define ASSERT_NOT_IN_TRACE(lines, part) ASSERT_PRED_FORMAT3(traceHas, lines, part, false)
#define EXPECT_IN_TRACE_IF(lines, part, wanted) EXPECT_PRED_FORMAT3(traceHas, lines, part, wanted)
