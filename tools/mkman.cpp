// Build-time generator of the manual pages, from the same tables as --help, so that the two
// never disagree.
//
// usage: mkman PROGRAM OUT.6

#include "../light/about.h"
#include "../mass/about.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Text made safe for roff: backslashes and hyphens escaped, no line taken for a request.
std::string roff(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string upper(std::string s) {
    for (char &c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void table(std::ofstream &out, const char *heading, std::span<const HelpRow> rows,
           const std::string &program) {
    out << ".SH " << heading << "\n";
    for (const HelpRow &r : rows) {
        out << ".TP\n.B " << roff(withProgramName(r.term, program)) << "\n";
        out << roff(withProgramName(r.text, program)) << "\n";
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkman PROGRAM OUT.6\n");
        return 2;
    }
    const std::string program = argv[1];
    if (program != kLightProgram.name && program != kMassProgram.name) {
        std::fprintf(stderr, "mkman: no program named %s\n", argv[1]);
        return 2;
    }
    const bool light = program == kLightProgram.name;
    const ProgramAbout &about = light ? kLightProgram : kMassProgram;
    const std::string other = light ? kMassProgram.name : kLightProgram.name;
    std::ofstream out(argv[2]);
    out << ".TH " << upper(program) << " 6 \"\" \"" << roff(versionText(program))
        << "\" \"Teaching programs\"\n";
    out << ".SH NAME\n" << program << " \\- " << roff(about.title) << "\n";
    out << ".SH SYNOPSIS\n.B " << program << "\n[\\fIOPTION\\fR]...\n";
    out << ".SH DESCRIPTION\n"
        << roff(about.summary) << "\n.PP\n"
        << "With no options the program runs in a window, with sound, at the pace the lessons "
           "were made for. It moves on at single key presses, and every prompt names its keys; "
           "letters may be typed in either case.\n.PP\n"
        << "The options are for tests and recordings: with \\fB\\-\\-headless\\fR the program "
           "runs without a window on a virtual clock, takes its keys from a script and writes "
           "PNG snapshots.\n";
    table(out, "OPTIONS", helpOptions(), program);
    table(out, "KEYS", helpWindowKeys(), program);
    table(out, "FILES", helpFiles(about), program);
    if (about.usesCacheFolder) table(out, "ENVIRONMENT", helpEnvironment(), program);
    table(out, "EXIT STATUS", helpExitCodes(), program);
    out << ".SH SEE ALSO\n.BR " << other << " (6)\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "mkman: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
