// Fuzz target: the image cache file. The input is put in a folder of its own (in memory where
// there is one) as FLOXENFILE.BIN and taken as the lepton lesson takes it, on each graphics
// mode. Whatever the bytes, nothing is replayed that the checks did not accept, and no memory is
// kept.
#include "check.h"

#include "../../backends/headless.h"
#include "../../framework/graph.h"
#include "../../framework/heap.h"
#include "../../framework/platform.h"
#include "../../framework/runtime.h"
#include "../../framework/startup.h"
#include "../../mass/electron.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string folder; // the folder of this run, removed at its end

void removeFolder() {
    std::remove((folder + "/" + kImageFileName).c_str());
    std::remove(folder.c_str());
}

// In memory where the system has a folder there, so that each input costs no disk write.
void enterFolderOfOwn() {
    const char *memory = "/dev/shm";
    std::string pattern = std::string(::access(memory, W_OK | X_OK) == 0 ? memory : "/tmp") +
                          "/floxen-cachefile-XXXXXX";
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) {
        std::perror("cachefile: no folder of its own");
        std::abort();
    }
    folder = pattern;
    std::atexit(removeFolder);
    Options o;
    o.headless = true;
    std::string error;
    setPlatform(makeHeadlessPlatform(o, error));
}

unsigned word(const uint8_t *p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = (enterFolderOfOwn(), true);
    (void)ready;
    std::FILE *f = std::fopen(kImageFileName, "wb");
    FUZZ_CHECK(f && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0,
               "the input written as %s", kImageFileName);
    for (const char *adapter : {"vga", "ega", "cga"}) {
        setAdapter(adapter);
        INITIALIZE();
        size_t used = heapUsed(), blocks = heapBlocks();
        bool played = playImageFile();
        FUZZ_CHECK(heapUsed() == used && heapBlocks() == blocks,
                   "the heap as before on %s: %zu bytes in %zu blocks, saw %zu in %zu", adapter,
                   used, blocks, size_t(heapUsed()), size_t(heapBlocks()));
        if (!played) continue;
        // A file accepted is twelve records alike, each stamped with this mode's last line.
        FUZZ_CHECK(size % 12 == 0 && size / 12 > 6, "twelve records on %s, saw %zu bytes", adapter,
                   size);
        size_t record = size / 12;
        for (size_t k = 0; k < 12; ++k) {
            const uint8_t *r = data + k * record;
            FUZZ_CHECK(word(r) == word(data) && word(r + 2) == word(data + 2),
                       "record %zu the size of the first on %s", k + 1, adapter);
            FUZZ_CHECK(word(r + record - 2) == unsigned(GETMAXY()),
                       "record %zu stamped %d on %s, saw %u", k + 1, GETMAXY(), adapter,
                       word(r + record - 2));
        }
    }
    return 0;
}
