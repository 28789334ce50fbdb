// What the programs say about themselves: the --help text, the version line, and the tables the
// manual pages are made from at build time. Every option, window key, common file and exit code
// is described here once; what is a program's own (its summary, lessons and files) it hands in.
#pragma once

#include "lessonlinks.h"

#include <span>
#include <string>
#include <vector>

// One row of a help table: the option or key as typed, and a one-line description in which
// "{prog}" stands for the program's name.
struct HelpRow {
    const char *term;
    const char *text;
};

// A program as it presents itself, kept beside its lessons and handed to the start-up.
struct ProgramAbout {
    const char *name;                    // the command's name
    const char *title;                   // in the words of its menus
    const char *summary;                 // one sentence: what the lessons teach
    std::span<const LessonLink> lessons; // the lessons a link opens, in the menus' order
    std::span<const HelpRow> files;      // the files it alone writes, before the common ones
    bool usesCacheFolder;                // it keeps a file in the cache folder (cachefolder.h)
};

std::span<const HelpRow> helpOptions();
std::span<const HelpRow> helpWindowKeys();
// The program's own files, then the screenshots and recordings every program writes.
std::vector<HelpRow> helpFiles(const ProgramAbout &program);
std::span<const HelpRow> helpExitCodes();
// What the image cache's folder depends on.
std::span<const HelpRow> helpEnvironment();

// `text` with every "{prog}" replaced by `program`.
std::string withProgramName(const char *text, const std::string &program);

// The program's name and the project's version: "NAME 1.0.0".
std::string versionText(const std::string &program);
// The whole --help text, ending in a newline.
std::string usageText(const ProgramAbout &program);
