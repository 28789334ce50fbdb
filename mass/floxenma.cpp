// FLOXENMA, the sphere-mass program.

#include "floxenma.h"

#include "../framework/runtime.h"

int main(int argc, char **argv) {
    int code = 0;
    if (!STARTRUNTIME(argc, argv, "floxenma", code)) return code;
    FLOXENMA();
    return 0;
}
