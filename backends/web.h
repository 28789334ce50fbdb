// The browser backend (backends/web.cpp): the person's page, and key scripts shown on it.
#pragma once

#include "../framework/platform.h"

#include <memory>
#include <string>

// A person at the page: real time, keys as typed, the picture on the canvas, Web Audio tones.
std::unique_ptr<Platform> makePersonPlatform(const Options &opt, const char *title,
                                             std::string &error);
// A key script run on the headless backend's virtual clock, every frame shown on the canvas.
// Null with `error` set when the script is malformed.
std::unique_ptr<Platform> makeWebScriptPlatform(const Options &opt, std::string &error);
