// Fuzz target: the text window writer, with arbitrary pages on each adapter and font.
// Input: adapter, font, size and flags bytes, the page's corner, then the page's lines
// separated by newlines. No division by zero, no pixel outside the screen, no read past a
// line or the page (the sanitizers watch), and the heap as before.
#include "check.h"

#include "../../backends/headless.h"
#include "../../framework/graph.h"
#include "../../framework/graphwrf.h"
#include "../../framework/heap.h"
#include "../../framework/platform.h"
#include "../../framework/runtime.h"

#include <cstdint>
#include <string>

namespace {

void useHeadless() {
    Options o;
    o.headless = true;
    std::string error;
    setPlatform(makeHeadlessPlatform(o, error));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = (useHeadless(), true);
    (void)ready;
    if (size < 8) return 0;
    static const char *const adapters[] = {"vga", "ega", "cga"};
    const char *adapter = adapters[data[0] % 3];
    int font = data[1] % 5, charSize = 1 + data[2] % 10;
    bool wind = data[3] & 1, final = data[3] & 2, textit = data[3] & 4, centred = data[3] & 8;

    setAdapter(adapter);
    int driver = data[0] % 3 == 2 ? CGA : data[0] % 3 == 1 ? EGA : VGA;
    int mode = driver == CGA ? 0 : driver == EGA ? 1 : 2;
    INITGRAPH(driver, mode, "");
    FUZZ_CHECK(GRAPHRESULT() == 0, "graphics on %s", adapter);
    D = driver == CGA ? 1 : 2;
    SETTEXTSTYLE(font, 0, charSize);
    SETTEXTJUSTIFY(0, 2);
    // A corner the lessons could give: on the screen, or 0, 0 for a centred page.
    int x = centred ? 0 : (data[4] | data[5] << 8) % (GETMAXX() + 1);
    int y = centred ? 0 : (data[6] | data[7] << 8) % (GETMAXY() + 1);

    STRARRAYTYPE page;
    clearPage(page);
    std::string line;
    int n = 1;
    for (size_t i = 8; i <= size && n <= 25; ++i) {
        if (i == size || data[i] == '\n') {
            page[n++] = line;
            line.clear();
        } else {
            line += char(data[i]);
        }
    }

    size_t used = heapUsed(), blocks = heapBlocks();
    int lx = 0, ly = 0;
    if (textit)
        TEXTIT(page, wind, final, x, y, lx, ly);
    else
        GRAPHWINDWRITE(page, x, y, lx, ly, wind, final);
    FUZZ_CHECK(heapUsed() == used && heapBlocks() == blocks, "the heap as before on %s", adapter);
    CLOSEGRAPH();
    return 0;
}
