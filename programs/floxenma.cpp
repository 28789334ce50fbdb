// The sphere-mass program: a person's backend or the key-script one, then FLOXENMA.
#include "../backends/headless.h"
#include "../backends/person.h"
#include "../framework/cachefolder.h"
#include "../framework/launch.h"
#include "../mass/about.h"
#include "../mass/electron.h"
#include "../mass/lessons.h"

int main(int argc, char **argv) {
    int code = 0;
    // The lepton lesson's own files: no output of the run may be one of them.
    setCacheFileNames(kImageFileName, kImageTempName);
    if (!startRuntime(argc, argv, kMassProgram, {makePersonPlatform, makeHeadlessPlatform}, code))
        return code;
    FLOXENMA();
    return 0;
}
