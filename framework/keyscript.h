// The key script reader of the headless harness: the text of `--keys` or `--keys-file` read into
// the keys it delivers. It touches nothing outside: a script is checked whole before a run starts.
#pragma once

#include "options.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One key of a run or of a key script: `count` 1, or 2 for an extended key (0 then its scan
// code); 0 stands for Back (`<back>`), which is no key the program reads.
struct SessionKey {
    int32_t waitMs = -1; // arrives this long after the previous key was consumed; -1: when read
    uint8_t count = 0;
    uint8_t bytes[2] = {};
    bool isBack() const { return count == 0; }
};

// One key of a script, compact: a script of N bytes holds at most N keys.
using ScriptKey = SessionKey;

// The checksum a saved session's `<end:...>` carries: FNV-1a of the text between its marks.
uint32_t sessionChecksum(std::string_view text);

// A snapshot to take as the program reads key `beforeKey` (keys.size(): when the script ends).
struct ScriptShot {
    size_t beforeKey;
    std::string name;
};

struct KeyScript {
    std::vector<ScriptKey> keys;
    std::vector<ScriptShot> shots; // in script order, so by beforeKey
    std::string session;           // a saved session's program (<session:NAME>), else empty
    std::string lesson;            // the lesson it starts at (<lesson:NAME>), else empty
};

// The marks a saved session starts with: true, with its program and the lesson it started at
// (or empty), when `text` starts with <session:PROGRAM>. Nothing else of it is checked here.
bool readSessionMarks(std::string_view text, std::string &program, std::string &lesson);
// Reads a script. False, with a one-line reason in `error`, when it is malformed.
bool parseKeyScript(std::string_view text, KeyScript &script, std::string &error);
