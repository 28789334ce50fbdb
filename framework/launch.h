// Program start-up: the options, the backend's choice, the outputs the options ask for and the
// signals that end a run. It sets up the run time (runtime.h) and hands the program over to it.
#pragma once

#include "options.h"
#include "usage.h"

#include <string>

// Parses the options and makes the backend: the script one with --headless, else the person's.
// Returns false with `exitCode` set when the program must end at once: after --help or --version
// (code 0), on bad options (one line on standard error, code 2), or with no way to show a person
// the program (code 1). Every option and the whole key script are checked before any file is
// touched.
// `program` is the program's own description: its name, its lessons and its help text's parts.
bool startRuntime(int argc, char **argv, const ProgramAbout &program, const Backends &backends,
                  int &exitCode);
// Reads the command line into `o` without touching any file (a key script file is only read).
// False with a one-line reason in `error` when an option is unknown, malformed or repeated.
bool parseOptions(int argc, char **argv, Options &o, std::string &error);
