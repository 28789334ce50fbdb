// Page text wrapped again to fewer columns, for screens narrower than a page was written for.
#pragma once

#include <string>
#include <vector>

// The words of `lines` wrapped again to `cols` cells a line, each line padded to them. With
// `keepLayout` a blank line stays the one paragraph break it makes, an indented line (a title, a
// heading, a prompt) stays a line of its own with as much of its indent as fits, and a row of a
// table (entries three or more blanks apart) keeps its entries whole on lines of its own;
// without it the blank lines go and each line runs on into the next. A word broken at a hyphen
// at a line's end is joined again, and an initial stays on the line of the word after it.
std::vector<std::string> rewrapLines(const std::vector<std::string> &lines, int cols,
                                     bool keepLayout);
