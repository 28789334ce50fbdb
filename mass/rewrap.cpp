#include "rewrap.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace {

// The lines made so far and the one being filled.
struct Rewrap {
    const int cols;
    std::vector<std::string> out;
    std::string line;

    void flush() {
        if (!line.empty()) out.push_back(line);
        line.clear();
    }

    // A row of a table (entries three or more blanks apart): on lines of its own, its entries
    // (parts two or more blanks apart) two blanks apart and never broken.
    void tableRow(const std::string &l, size_t indent, size_t last) {
        flush();
        for (size_t at = indent; at <= last;) {
            size_t end = std::min(l.find("  ", at), last + 1);
            std::string cell = l.substr(at, end - at);
            if (!line.empty() && int(line.size() + 2 + cell.size()) > cols) flush();
            if (!line.empty()) line += "  ";
            line.append(cell, 0, size_t(cols));
            at = l.find_first_not_of(' ', end);
        }
        flush();
    }

    // The words of `l` from `indent` on, run on after the line being filled.
    void words(const std::string &l, size_t indent) {
        for (size_t at = indent; (at = l.find_first_not_of(' ', at)) != std::string::npos;) {
            size_t end = l.find(' ', at);
            // An initial ("F.", "P.") goes with the word after it, onto the same line.
            if (end == at + 2 && l[at + 1] == '.' && std::isupper((unsigned char)l[at])) {
                size_t next = l.find_first_not_of(' ', end);
                if (next != std::string::npos) end = l.find(' ', next);
            }
            std::string word = l.substr(at, end == std::string::npos ? end : end - at);
            at = end;
            // A word broken at its hyphen ("SHORT-", "LIVED") is joined again without a blank.
            bool joined = !line.empty() && line.back() == '-' && line.size() >= 2 &&
                          std::isalpha((unsigned char)line[line.size() - 2]);
            if (!line.empty() && int(line.size() + (joined ? 0 : 1) + word.size()) > cols) {
                flush();
                joined = false;
            }
            if (!line.empty() && !joined) line += ' ';
            line.append(word, 0, size_t(cols));
        }
    }

    // An indented line on its own: kept whole on its line, it keeps its indent as far as the
    // line has room.
    void ownLine(const std::string &l, size_t indent) {
        flush();
        words(l, indent);
        size_t text = l.find_last_not_of(' ') + 1 - indent;
        if (line.size() == text && text < size_t(cols))
            line.insert(0, std::min(indent, size_t(cols) - text), ' ');
        flush();
    }
};

} // namespace

std::vector<std::string> rewrapLines(const std::vector<std::string> &lines, int cols,
                                     bool keepLayout) {
    Rewrap r{cols, {}, {}};
    for (const std::string &l : lines) {
        size_t indent = l.find_first_not_of(' ');
        if (indent == std::string::npos) {
            if (!keepLayout) continue;
            r.flush();
            if (!r.out.empty() && !r.out.back().empty()) r.out.emplace_back();
            continue;
        }
        size_t last = l.find_last_not_of(' ');
        if (keepLayout && indent >= 1)
            r.ownLine(l, indent);
        else if (keepLayout && l.find("   ", indent) < last)
            r.tableRow(l, indent, last);
        else
            r.words(l, indent);
    }
    r.flush();
    for (std::string &l : r.out) l.resize(size_t(cols), ' ');
    return r.out;
}
