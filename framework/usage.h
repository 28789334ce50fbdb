// What the programs say about themselves: the --help text, the version line, and the tables the
// manual pages are made from at build time. Every option, window key, file and exit code is
// described here once.
#pragma once

#include <span>
#include <string>

// One row of a help table: the option or key as typed, and a one-line description in which
// "{prog}" stands for the program's name.
struct HelpRow {
    const char *term;
    const char *text;
};

struct ProgramAbout {
    const char *name;    // "floxenli"
    const char *title;   // "the light tutor"
    const char *summary; // one sentence: what the lessons teach
    bool hasImageCache;  // the program writes FLOXENFILE.BIN
};

// The program of that name; any other name gets the light tutor's entry.
ProgramAbout aboutProgram(const std::string &name);

std::span<const HelpRow> helpOptions();
std::span<const HelpRow> helpWindowKeys();
std::span<const HelpRow> helpFiles(const ProgramAbout &program);
std::span<const HelpRow> helpExitCodes();
// What the image cache's folder depends on.
std::span<const HelpRow> helpEnvironment();

// `text` with every "{prog}" replaced by `program`.
std::string withProgramName(const char *text, const std::string &program);

// "floxenli 1.0.0".
std::string versionText(const std::string &program);
// The whole --help text, ending in a newline.
std::string usageText(const std::string &program);
