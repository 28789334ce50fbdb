// The light tutor's program: a person's backend or the key-script one, then FLOXENLI.
#include "../backends/headless.h"
#include "../backends/person.h"
#include "../framework/launch.h"
#include "../light/about.h"
#include "../light/lessons.h"

int main(int argc, char **argv) {
    int code = 0;
    if (!startRuntime(argc, argv, kLightProgram, {makePersonPlatform, makeHeadlessPlatform}, code))
        return code;
    FLOXENLI();
    return 0;
}
