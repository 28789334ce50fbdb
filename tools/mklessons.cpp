// Build-time generator of the browser site's lists of lessons, from the programs' own tables
// (the ones --help and --lesson read), so that the site offers exactly the lessons the programs
// open. It fills a page or script of web/ in: @FLOXEN_LESSONS_JS@ becomes an object literal
// {program: [[name, what], ...]} (lessons.js) and @FLOXEN_LESSONS_HTML@ the index's list, a
// still and a link for each lesson.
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

// `text` inside a JavaScript string in double quotes.
std::string jsText(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

// `text` as HTML, in an element or an attribute's double quotes.
std::string htmlText(const std::string &text) {
    std::string out;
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
    return out;
}

std::string lessonsJs() {
    std::string out = "{";
    for (const ProgramAbout *p : kPrograms) {
        out += "\"" + jsText(p->name) + "\": [";
        for (const LessonLink &l : p->lessons)
            out += "[\"" + jsText(l.name) + "\", \"" + jsText(l.what) + "\"], ";
        out += "], ";
    }
    return out + "}";
}

std::string lessonsHtml() {
    std::string out;
    for (const ProgramAbout *p : kPrograms) {
        std::string upper = p->name;
        for (char &c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        out += "<h2>" + htmlText(upper + ", " + p->title) + "</h2>\n<ul class=\"lessons\">\n";
        for (const LessonLink &l : p->lessons) {
            const std::string name = htmlText(l.name);
            const std::string link = htmlText(p->name) + ".html?lesson=" + name;
            out += "<li><a href=\"" + link + "\"><img src=\"stills/" + htmlText(p->name) + "-" +
                   name + ".png\" width=\"320\" height=\"240\" loading=\"lazy\" alt=\"\"><span " +
                   "class=\"name\">" + name + "</span></a> " + htmlText(l.what) + ". <code>" +
                   link + "</code></li>\n";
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
