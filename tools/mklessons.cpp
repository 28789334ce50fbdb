// Build-time generator of the browser site's lists of lessons, from the programs' own tables
// (the ones --help and --lesson read), so that the site offers exactly the lessons the programs
// open. It fills a page or script of web/ in: @FLOXEN_LESSONS_JS@ becomes an object literal
// {program: [[name, what], ...]} (lessons.js) and @FLOXEN_LESSONS_HTML@ the index's list, a
// card for each lesson: its still, its link, what it teaches, the keys it needs and how long it
// takes.
//
// usage: mklessons TEMPLATE OUT

#include "../light/about.h"
#include "../mass/about.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const ProgramAbout *const kPrograms[] = {&kLightProgram, &kMassProgram};

// `text` as a JavaScript string in double quotes, added to `out`.
void appendJsString(std::string &out, const std::string &text) {
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

// `text` as HTML, in an element or an attribute's double quotes, added to `out`.
void appendHtml(std::string &out, const std::string &text) {
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
}

std::string lessonsJs() {
    std::string out = "{";
    for (const ProgramAbout *p : kPrograms) {
        appendJsString(out, p->name);
        out += ": [";
        for (const LessonLink &l : p->lessons) {
            out += '[';
            appendJsString(out, l.name);
            out += ", ";
            appendJsString(out, l.what);
            out += "], ";
        }
        out += "], ";
    }
    out += '}';
    return out;
}

std::string lessonsHtml() {
    std::string out;
    for (const ProgramAbout *p : kPrograms) {
        std::string upper = p->name;
        for (char &c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        out += "<h2>";
        appendHtml(out, upper + ", " + p->title);
        out += "</h2>\n<ul class=\"lessons\">\n";
        for (const LessonLink &l : p->lessons) {
            std::string link, still;
            appendHtml(link, std::string(p->name) + ".html?lesson=" + l.name);
            appendHtml(still, std::string("stills/") + p->name + "-" + l.name + ".png");
            out +=
                "<li><a href=\"" + link + "\"><img src=\"" + still +
                "\" width=\"320\" height=\"240\" loading=\"lazy\" alt=\"\"><span class=\"name\">";
            appendHtml(out, l.name);
            out += "</span></a> ";
            appendHtml(out, l.teaches);
            out += " <span class=\"needs\">Keys: ";
            appendHtml(out, l.needs);
            out += ".</span> <span class=\"time\">About " + std::to_string(l.minutes) +
                   (l.minutes == 1 ? " minute" : " minutes") + ".</span> <code>" + link +
                   "</code></li>\n";
        }
        out += "</ul>\n";
    }
    return out;
}

void replaceAll(std::string &text, const std::string &mark, const std::string &with) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), with);
        at += with.size();
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mklessons TEMPLATE OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream read;
    if (in) read << in.rdbuf();
    if (!in || in.bad()) {
        std::fprintf(stderr, "mklessons: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string text = read.str();
    replaceAll(text, "@FLOXEN_LESSONS_JS@", lessonsJs());
    replaceAll(text, "@FLOXEN_LESSONS_HTML@", lessonsHtml());
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "mklessons: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
