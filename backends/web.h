// The browser backend (backends/web.cpp). The person's backend of the browser build is the page
// (makePersonPlatform of person.h); key scripts run on the headless backend, shown on the page.
#pragma once

#include "../framework/options.h"
#include "../framework/platform.h"
#include "person.h"

#include <memory>
#include <string>

// A key script on the headless backend's virtual clock, every frame shown on the canvas.
// Null with `error` set when the script is malformed.
std::unique_ptr<Platform> makeWebScriptPlatform(const Options &opt, std::string &error);
// Tells the page that the program ended before a backend was made (bad options).
void endPage(int exitCode);
