// The key script reader of the headless harness: the text of `--keys` or `--keys-file` read into
// the keys it delivers. It touches nothing outside: a script is checked whole before a run starts.
#pragma once

#include "../framework/options.h"
#include "../framework/session.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One key of a script, compact: a script of N bytes holds at most N keys.
using ScriptKey = SessionKey;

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

// Reads a script. False, with a one-line reason in `error`, when it is malformed.
bool parseKeyScript(std::string_view text, KeyScript &script, std::string &error);
