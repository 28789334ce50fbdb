// The headless backend: a virtual clock, keys from a script, PNG snapshots.
#pragma once

#include "../framework/options.h"
#include "../framework/platform.h"

#include <memory>
#include <string>

// Null with `error` set when the key script is malformed.
std::unique_ptr<Platform> makeHeadlessPlatform(const Options &opt, std::string &error);
