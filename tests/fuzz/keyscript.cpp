// Fuzz target: the key script reader, and the headless backend delivering what it read.
// A script is read or refused in one line; a script read holds no more keys than it has bytes,
// and the backend delivers exactly the bytes of its keys, in order.
#include "check.h"

#include "../../backends/headless.h"
#include "../../framework/keyscript.h"
#include "../../framework/platform.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    KeyScript script;
    std::string error;
    if (!parseKeyScript(text, script, error)) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos && error.size() < 400,
                   "a one-line reason, saw \"%s\"", error.c_str());
        return 0;
    }
    FUZZ_CHECK(script.keys.size() <= size, "%zu keys from %zu bytes", script.keys.size(), size);
    std::string want;
    for (const ScriptKey &k : script.keys) {
        FUZZ_CHECK(k.count == 1 || (k.count == 2 && k.bytes[0] == 0), "count %d, first byte %d",
                   k.count, k.bytes[0]);
        FUZZ_CHECK(k.waitMs >= -1 && k.waitMs <= 999'999'999, "wait %d", int(k.waitMs));
        want.append(reinterpret_cast<const char *>(k.bytes), k.count);
    }
    size_t before = 0;
    for (const ScriptShot &s : script.shots) {
        FUZZ_CHECK(s.beforeKey >= before && s.beforeKey <= script.keys.size(),
                   "shot before key %zu after one before key %zu, of %zu keys", s.beforeKey, before,
                   script.keys.size());
        FUZZ_CHECK(!s.name.empty() && s.name[0] != '.' && s.name.find('/') == std::string::npos,
                   "a file name, saw \"%s\"", s.name.c_str());
        before = s.beforeKey;
    }

    Options o;
    o.headless = true;
    o.keys = text;
    auto p = makeHeadlessPlatform(o, error);
    FUZZ_CHECK(p != nullptr, "the script read twice to be read alike: %s", error.c_str());
    for (size_t i = 0; i < want.size(); ++i) {
        p->sleepUs(1000);
        p->keyPending();
        uint8_t b = p->readKey();
        FUZZ_CHECK(b == uint8_t(want[i]), "byte %zu to be %d, saw %d", i, uint8_t(want[i]), b);
    }
    FUZZ_CHECK(!p->keyPending(), "no key after the %zu bytes of the script", want.size());
    return 0;
}
