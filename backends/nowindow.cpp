// The person's backend of a build made without SDL2: there is no window to open, so a run
// without --headless says so and ends as a failed graphics start.
#include "person.h"

std::unique_ptr<Platform> makePersonPlatform(const Options &, const char *, std::string &error) {
    error = "this build has no window (it was made without SDL2): use --headless";
    return nullptr;
}
