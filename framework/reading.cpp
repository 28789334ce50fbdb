#include "reading.h"

#include <utility>

namespace {

// Sentences kept for one reading at most: an animation describing each of its frames with no
// wait between them keeps only its last ones.
constexpr size_t kKeptDescriptions = 32;

// What the lesson's scopes say, innermost last.
struct Marks {
    std::vector<TextMark> open;         // the scopes open now
    std::vector<int> written;           // texts written in each open scope so far
    int groups = 0;                     // scopes opened so far: each one's group number
    std::vector<std::string> described; // sentences for the next reading
    bool held = false;                  // the next key wait is a step of a journey
};
Marks marks; // the marks of this run

const TextMark kPlain;

} // namespace

ReadingScope::ReadingScope(TextRole role, std::string_view name, std::string_view spoken) {
    marks.open.push_back({role, ++marks.groups, std::string(name), std::string(spoken)});
    marks.written.push_back(0);
}

ReadingScope::~ReadingScope() {
    marks.open.pop_back();
    marks.written.pop_back();
}

void holdMovingText() {
    marks.held = true;
}

void describe(std::string_view sentence) {
    if (sentence.empty()) return;
    if (marks.described.size() == kKeptDescriptions) marks.described.erase(marks.described.begin());
    marks.described.emplace_back(sentence);
}

const TextMark &currentTextMark() {
    return marks.open.empty() ? kPlain : marks.open.back();
}

int nextTextInScope() {
    return marks.written.empty() ? 0 : marks.written.back()++;
}

std::vector<std::string> takeDescriptions() {
    return std::exchange(marks.described, {});
}

bool takeMovingHeld() {
    return std::exchange(marks.held, false);
}
