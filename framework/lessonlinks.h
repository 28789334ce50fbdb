// Links to lessons: a short name that opens one lesson of a program's menus at once (the
// option --lesson=NAME, the page's ?lesson=NAME). The program then runs as if a person had
// chosen the lesson's menu keys: the title and the opening page go by without a wait, the
// menus take the keys, and when the lesson ends its menu is back as if chosen there.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct LessonLink {
    const char *name; // "two-slit": lower-case words, stable, used in links handed out
    const char *keys; // the menu keys that open it, in order ("A4")
    const char *what; // what the lesson teaches, one line
    // For the site's card of the lesson, to a teacher: what it teaches, one sentence with its
    // full stop, and the keys a learner needs in it.
    const char *teaches;
    const char *needs;
    // How long a learner takes in it, in whole minutes: its time on the program's clock plus
    // reading its words at 150 a minute, as scripts/lesson_times.py measures its walk.
    int minutes;
};

// Each program keeps its own list (its `ProgramAbout`, framework/usage.h); these read one.
// The lesson of that name among `lessons`, or null.
const LessonLink *findLessonLink(std::span<const LessonLink> lessons, std::string_view name);
// The names of the lessons, comma-separated, for messages.
std::string lessonNames(std::span<const LessonLink> lessons);

// The run's start at a lesson is the run time's (startAtLesson, framework/runtime.h).
