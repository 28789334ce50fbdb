// The sphere-mass program in the browser: the page, or a key script shown on it, then FLOXENMA.
#include "../backends/web.h"
#include "../framework/launch.h"
#include "../mass/about.h"
#include "../mass/lessons.h"

int main(int argc, char **argv) {
    int code = 0;
    if (!startRuntime(argc, argv, kMassProgram, {makePersonPlatform, makeWebScriptPlatform},
                      code)) {
        endPage(code);
        return code;
    }
    FLOXENMA();
    return 0;
}
