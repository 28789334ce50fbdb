// The light tutor in the browser: the page, or a key script shown on it, then FLOXENLI.
#include "../backends/web.h"
#include "../framework/launch.h"
#include "../light/about.h"
#include "../light/lessons.h"

int main(int argc, char **argv) {
    int code = 0;
    if (!startRuntime(argc, argv, kLightProgram, {makePersonPlatform, makeWebScriptPlatform},
                      code)) {
        endPage(code);
        return code;
    }
    FLOXENLI();
    return 0;
}
