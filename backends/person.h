// The backend that shows a program to a person. The build links exactly one implementation:
// the SDL2 window, the stand-in of a build without SDL2, or the browser page.
#pragma once

#include "../framework/options.h"
#include "../framework/platform.h"

#include <memory>
#include <string>

// Null with `error` set when this build or machine cannot show the program.
std::unique_ptr<Platform> makePersonPlatform(const Options &opt, const char *title,
                                             std::string &error);
