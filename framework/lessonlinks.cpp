#include "lessonlinks.h"

// The lookups alone: the start at a lesson is the run time's (framework/runtime.cpp), and each
// program hands in its own list (framework/usage.h's `ProgramAbout`).

const LessonLink *findLessonLink(std::span<const LessonLink> lessons, std::string_view name) {
    for (const LessonLink &l : lessons)
        if (name == l.name) return &l;
    return nullptr;
}

std::string lessonNames(std::span<const LessonLink> lessons) {
    std::string out;
    for (const LessonLink &l : lessons) out += (out.empty() ? "" : ", ") + std::string(l.name);
    return out;
}
