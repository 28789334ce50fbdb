#include "usage.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#ifndef FLOXEN_VERSION
#define FLOXEN_VERSION "0.0.0" // set by the build from the project's version
#endif

namespace {

// Every option the programs take. The harness's options are for tests and recordings; with
// none the program runs in a window.
constexpr HelpRow kOptions[] = {
    {"--headless", "no window and no sound; keys from a script"},
    {"--adapter=vga|ega|cga|herc", "the adapter the program finds (default vga)"},
    {"--keys=SCRIPT", "(headless) the keys to type, as '<wait:1000><Enter><Enter>Q'"},
    {"--keys-file=FILE", "(headless) the key script read from FILE, at most 16 MB"},
    {"--lesson=NAME", "start at that lesson of the menus (listed below) instead of the title"},
    {"--trace=FILE", "one line per event into FILE ('-': standard output)"},
    {"--trace-heap", "(with --trace) the heap at every top menu"},
    {"--trace-text-boxes", "(with --trace) where each text written at a position stands"},
    {"--shots=DIR", "(headless) the folder for snapshots"},
    {"--fail-register=NAME", "(tests) that driver or font fails to register"},
    {"--record=FILE.gif", "an animated GIF of the run, at its own pace (a picture held longer than "
                          "655 seconds lasts 655 seconds)"},
    {"--transcript=FILE",
     "the text on the screen at each key wait, as plain text: each row once, rubbed-out texts "
     "left out ('-': standard output)"},
    {"--save-keys=FILE", "save the run's keys as a session, whole after every key: "
                         "--keys-file=FILE (headless) replays the run exactly"},
    {"--resume=FILE", "replay a saved session unseen and go on from where it left off"},
    {"--continue", "go on from where the last window run left off (the state folder)"},
    {"--speed=1|0.5|0.25", "(window) the pace to start at: slow motion, tones included"},
    {"--describe", "(with --transcript) say what the pictures show too, in lines in [ ]"},
    {"--help", "show this help and exit"},
    {"--version", "show the version and exit"},
};

constexpr HelpRow kWindowKeys[] = {
    {"F9, Pause", "pause the lesson wherever it is; the same key goes on"},
    {"F10", "start or stop recording into {prog}-NNN.gif in the current directory"},
    {"F11, Alt+Enter", "full screen on or off"},
    {"F12", "save a screenshot as {prog}-NNN.png in the current directory"},
    {"Ctrl+C", "copy the text on the screen to the clipboard"},
    {"Alt+Left", "back to where the lesson asked for the key before the last; again to go on back"},
    {"Alt+Right", "(paused) step: on to the lesson's next picture, then paused again"},
    {"Alt+Down, Alt+Up", "slower, faster: the pace 1, 1/2 or 1/4 (the title says it)"},
    {"Q", "quit the lesson; at the top menu, end the program (as does closing the window)"},
};

constexpr HelpRow kCommonFiles[] = {
    {"{prog}-NNN.png", "screenshots (F12), in the current directory"},
    {"{prog}-NNN.gif", "recordings (F10), in the current directory"},
    {"{prog}-*.keys", "the sessions of the last window runs, for --continue, in "
                      "$XDG_STATE_HOME/floxen, else ~/.local/state/floxen"},
};

constexpr HelpRow kExitCodes[] = {
    {"0", "a normal quit (Q at the top menu, or the window closed)"},
    {"1", "graphics could not start"},
    {"2", "bad options or key script, or a trace or snapshot that could not be written"},
    {"3", "(headless) the key script ended while the program waited for a key"},
    {"4", "(headless) 30 minutes of the virtual clock passed without a key read"},
};

constexpr HelpRow kEnvironment[] = {
    {"XDG_CACHE_HOME", "the cache folder (default ~/.cache); only an absolute path is used"},
    {"XDG_STATE_HOME", "the state folder (default ~/.local/state); only an absolute path is used"},
    {"HOME", "the home folder"},
};

constexpr size_t kLineWidth = 79;

// Appends `text` word by word from `column` on, going on at `indent` when a line is full.
void appendWrapped(std::string &out, const std::string &text, size_t indent, size_t column) {
    size_t lineLength = column;
    bool lineStart = true;
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find(' ', at), text.size());
        size_t word = end - at;
        if (!lineStart && lineLength + 1 + word > kLineWidth) {
            out += '\n';
            out.append(indent, ' ');
            lineLength = indent;
        } else if (!lineStart) {
            out += ' ';
            ++lineLength;
        }
        out.append(text, at, word);
        lineLength += word;
        lineStart = false;
        at = end + 1;
    }
    out += "\n";
}

void appendTable(std::string &out, const char *heading, std::span<const HelpRow> rows,
                 const std::string &program) {
    out += heading;
    out += ":\n";
    size_t width = 0;
    for (const HelpRow &r : rows) width = std::max(width, withProgramName(r.term, program).size());
    const size_t indent = 2 + width + 2;
    for (const HelpRow &r : rows) {
        std::string term = withProgramName(r.term, program);
        out += "  " + term;
        out.append(indent - 2 - term.size(), ' ');
        appendWrapped(out, withProgramName(r.text, program), indent, indent);
    }
}

} // namespace

std::span<const HelpRow> helpOptions() {
    return kOptions;
}
std::span<const HelpRow> helpWindowKeys() {
    return kWindowKeys;
}
std::vector<HelpRow> helpFiles(const ProgramAbout &program) {
    std::vector<HelpRow> rows(program.files.begin(), program.files.end());
    rows.insert(rows.end(), std::begin(kCommonFiles), std::end(kCommonFiles));
    return rows;
}
std::span<const HelpRow> helpExitCodes() {
    return kExitCodes;
}
std::span<const HelpRow> helpEnvironment() {
    return kEnvironment;
}

std::string withProgramName(const char *text, const std::string &program) {
    std::string out = text;
    const std::string mark = "{prog}";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at)) {
        out.replace(at, mark.size(), program);
        at += program.size();
    }
    return out;
}

std::string versionText(const std::string &program) {
    return program + " " + FLOXEN_VERSION;
}

std::string usageText(const ProgramAbout &about) {
    const std::string program = about.name;
    std::string out = "Usage: " + program + " [OPTION]...\n";
    appendWrapped(out, about.summary, 0, 0);
    out += "With no options it runs in a window; the options are for tests and recordings.\n\n";
    appendTable(out, "Options", helpOptions(), program);
    out += "\n";
    std::vector<HelpRow> lessons;
    for (const LessonLink &l : about.lessons) lessons.push_back({l.name, l.what});
    appendTable(out, "Lessons (--lesson=NAME; the menu comes back when the lesson ends)", lessons,
                program);
    out += "\n";
    appendTable(out, "Keys in the window (each prompt names the lesson's own keys)",
                helpWindowKeys(), program);
    out += "\n";
    appendTable(out, "Files", helpFiles(about), program);
    out += "\n";
    appendTable(out, "Exit codes", helpExitCodes(), program);
    return out;
}
