// Fuzz target: the option reader. The input is the argument vector, its arguments separated by
// NUL bytes. A command line is taken or refused in one line, and what is taken is consistent.
#include "check.h"

#include "../../framework/graph.h"
#include "../../framework/launch.h"
#include "../../framework/options.h"
#include "../../framework/runtime.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> args{"floxenli"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    Options o;
    std::string error;
    if (!parseOptions(int(args.size()), argv.data(), o, error)) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos && error.size() < 600,
                   "a one-line reason, saw \"%s\"", error.c_str());
        return 0;
    }
    FUZZ_CHECK(o.adapter == "vga" || o.adapter == "ega" || o.adapter == "cga" ||
                   o.adapter == "herc",
               "a known adapter, saw \"%s\"", o.adapter.c_str());
    FUZZ_CHECK(o.headless || (!o.haveKeys && o.shotsDir.empty()),
               "a key script or snapshots only with --headless");
    FUZZ_CHECK(o.keys.size() <= kMaxKeyScriptBytes, "a script of at most %zu bytes, saw %zu",
               kMaxKeyScriptBytes, o.keys.size());
    FUZZ_CHECK(o.haveKeys || o.keys.empty(), "no keys without a script option");
    FUZZ_CHECK(o.tracePath.size() || (!o.traceHeap && !o.traceTextBoxes),
               "--trace-heap and --trace-text-boxes only with --trace");
    FUZZ_CHECK(o.failRegister.empty() || isRegistrationName(o.failRegister),
               "a known driver or font, saw \"%s\"", o.failRegister.c_str());
    return 0;
}
