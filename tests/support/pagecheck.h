// Test support: the page check over a trace. A page of text must lie on the screen, and nothing
// may be written over the lines of the page just drawn before the next key is read (a prompt or
// a formula printed into the page's text). Prompts written into the page's blank rows are fine.
// A trace made with --trace-text-boxes shows where each text stands: it must lie on the screen,
// and a text that holds a letter or a digit must stand at least kMinTextRows pixel rows high:
// below that the small fonts' letters lose the strokes that tell M from W, 6 from 8.
#pragma once

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace pagecheck {

// The quoted strings of a trace line from `at` on, with their escapes undone.
inline std::vector<std::string> traceQuote(const std::string &line, size_t at) {
    std::vector<std::string> out;
    while ((at = line.find('"', at)) != std::string::npos) {
        std::string s;
        for (++at; at < line.size() && line[at] != '"'; ++at) {
            if (line[at] == '\\' && at + 1 < line.size()) ++at;
            s += line[at];
        }
        out.push_back(s);
        ++at;
    }
    return out;
}

inline bool blank(const std::string &s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

constexpr long kMinTextRows = 7;

// How many pixel rows the letters of a text stand across its line, from its box: the box's
// height, or its width for a text written upwards (a box taller than wide around four or more
// characters; a shorter text is taken as written across).
inline long rowsAcross(const std::string &text, long x1, long y1, long x2, long y2) {
    long chars = 0;
    for (char c : text) chars += c != ' ';
    return chars >= 4 && y2 - y1 > x2 - x1 ? x2 - x1 + 1 : y2 - y1 + 1;
}

inline bool hasLetterOrDigit(const std::string &s) {
    for (unsigned char c : s)
        if (std::isalnum(c)) return true;
    return false;
}

} // namespace pagecheck

// Every fault of the trace text `trace` (lines "<ms> <event> <fields>"), one line each: the trace
// line's number, what is wrong, and the offending line. A page's N lines share its height
// equally (a framed page's is a little short of N lines, hence the rounding); line i's letters
// stand from its top + (i - 1) H + H/2 for H pixels, and a text whose top lies less than H from a
// non-blank line's top, between the page's left and right edges, is written over that line.
inline std::vector<std::string> pageFaults(const std::string &trace) {
    std::vector<std::string> faults;
    std::istringstream in(trace);
    std::string line;
    int number = 0, pageLine = 0;
    long maxx = 0, maxy = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, h = 0;
    std::vector<long> rows; // tops of the page's non-blank lines
    std::string lastText;   // the last text line, which a textbox line belongs to
    std::string lastString; // and the string it writes
    auto where = [&](const std::string &what) {
        faults.push_back("trace line " + std::to_string(number) + ": " + what + ": " +
                         line.substr(0, 200));
    };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream f(line);
        long ms = 0;
        std::string event;
        if (!(f >> ms >> event)) continue;
        if (event == "text") {
            lastText = line.substr(0, 200);
            std::vector<std::string> quoted = pagecheck::traceQuote(line, 0);
            lastString = quoted.empty() ? "" : quoted[0];
        }
        if (event == "start") {
            std::string adapter;
            f >> adapter >> maxx >> maxy;
            rows.clear();
        } else if (event == "key") {
            rows.clear();
        } else if (event == "page") {
            if (!(f >> x1 >> y1 >> x2 >> y2)) continue;
            pageLine = number;
            if (x1 < 0 || y1 < 0 || x2 > maxx || y2 > maxy)
                where("page corners past the " + std::to_string(maxx + 1) + "x" +
                      std::to_string(maxy + 1) + " screen");
            std::vector<std::string> lines = pagecheck::traceQuote(line, 0);
            rows.clear();
            if (lines.empty()) continue;
            long n = long(lines.size());
            h = (y2 - y1 + n / 2) / n;
            for (size_t i = 0; i < lines.size(); ++i)
                if (!pagecheck::blank(lines[i])) rows.push_back(y1 + long(i) * h + h / 2);
        } else if (event == "textbox") {
            long bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
            if (!(f >> bx1 >> by1 >> bx2 >> by2)) continue;
            if (bx1 < 0 || by1 < 0 || bx2 > maxx || by2 > maxy)
                where("text past the " + std::to_string(maxx + 1) + "x" + std::to_string(maxy + 1) +
                      " screen (the line before: " + lastText + ")");
            long across = pagecheck::rowsAcross(lastString, bx1, by1, bx2, by2);
            if (across < pagecheck::kMinTextRows && pagecheck::hasLetterOrDigit(lastString))
                where("text " + std::to_string(across) + " pixel rows high, expected at least " +
                      std::to_string(pagecheck::kMinTextRows) + " (the line before: " + lastText +
                      ")");
        } else if (event == "text" && !rows.empty()) {
            long x = 0, y = 0;
            if (!(f >> x >> y) || x < x1 || x > x2) continue;
            for (long top : rows)
                if (std::labs(y - top) < h) {
                    where("text over a line of the page of trace line " + std::to_string(pageLine) +
                          " (its line at y " + std::to_string(top) + ", " + std::to_string(h) +
                          " pixels high)");
                    break;
                }
        }
    }
    return faults;
}
