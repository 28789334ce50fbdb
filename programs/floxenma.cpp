// The sphere-mass program: a person's backend or the key-script one, then FLOXENMA.
#include "../backends/headless.h"
#include "../backends/person.h"
#include "../framework/launch.h"
#include "../mass/about.h"
#include "../mass/lessons.h"

int main(int argc, char **argv) {
    int code = 0;
    if (!startRuntime(argc, argv, kMassProgram, {makePersonPlatform, makeHeadlessPlatform}, code))
        return code;
    FLOXENMA();
    return 0;
}
