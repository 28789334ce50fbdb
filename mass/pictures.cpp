// The sentences that describe the sphere-mass program's pictures where they depend on the run:
// the cursor's place, the marks and the sphere found.

#include "pictures.h"

#include "lessons.h"

#include "../framework/graph.h"
#include "../framework/startup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The levels' colours in the plan view: on CGA's four colours levels 1 and 2 share green and
// levels 3 and 4 red, the outer of each pair drawn thin.
const char *levelColour(int p) {
    static const char *const kColours[5] = {"", "cyan", "light red", "yellow", "white"};
    static const char *const kCgaColours[5] = {"", "thin green", "green", "red", "thin red"};
    // Entry 0 is an empty name, so a level outside 1 to 4 yields no colour instead of reading
    // beyond the tables.
    if (p < 0 || p > 4) p = 0;
    const char *const *colours = GETMAXCOLOR() == 3 ? kCgaColours : kColours;
    return colours[p];
}

// A space length in the layout's units, with one decimal: "4.5".
std::string tenths(double v) {
    char text[32];
    // The clamp bounds the text: the longest finite value, "-1000000.0", takes 10 characters of
    // the 32. The format rounds, so 4.46 gives "4.5".
    std::snprintf(text, sizeof text, "%.1f", std::clamp(v, -1e6, 1e6));
    return text;
}

std::string count(int n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string planViewDescription() {
    return std::string("The plan view of the trench, seen from above: spheres of radius 1000 in "
                       "four levels, mirrored about the screen's middle line, the floor of the "
                       "V-shaped trench. Level 1 (") +
           levelColour(1) + ") lies nearest the middle line, levels 2 (" + levelColour(2) +
           "), 3 (" + levelColour(3) + ") and 4 (" + levelColour(4) +
           ") step outward and upward; each lower sphere shows only where it peeks out toward "
           "the middle line.";
}

std::string sphereName(int mm, int n, int p) {
    // A mark on no sphere carries mm 0 and stops here, before the lattice is looked up.
    if (mm < 1 || mm > 20 || p < 1 || p > 4) return "no sphere";
    const SPHERREC &s = S.at(mm, n, p);
    std::string name = "the level " + std::to_string(p) + " sphere (" + levelColour(p) + ")";
    // For levels 2 to 4 n only helps pick the lattice entry and is not spoken.
    if (p == 1) name += " of row " + std::to_string(n);
    // Rounded to the nearest column, not cut: an SMX of 3999.9 gives column 4, where truncation
    // would give 3.
    name += " at column " + std::to_string(int(std::lround(s.SMX / 1000)));
    name += mm > 10 ? ", upper half" : ", lower half";
    return name;
}

std::string cursorDescription(double cursorX, double cursorY) {
    // cursorCell makes every decision about the place; the rest only puts its answer into words.
    // Its row is signed, positive below the middle line.
    const CursorCell c = cursorCell(cursorX, cursorY);
    std::string place = "Cursor at column " + std::to_string(c.column) + ", ";
    if (c.row == 0)
        place += "on the middle line";
    else
        place += count(std::abs(c.row), "row", "rows") + (c.row > 0 ? " below" : " above") +
                 " the middle line, in level " + std::to_string(c.band) + "'s band";
    // Tested before mm, so a refused place is reported as such whatever sphere number the cell
    // holds.
    if (c.refused) return place + ": no place to mark.";
    if (c.mm == 0) return place + ": between the spheres, no sphere here.";
    return place + ": on " + sphereName(c.mm, c.n, c.p) + ".";
}

std::string markDescription(int mm, int n, int p) {
    if (mm == 0) return "An X marks a place where no sphere is.";
    return "An X marks " + sphereName(mm, n, p) + ".";
}

std::string kaonMarkDescription(int k) {
    return "An X marks sphere " + std::to_string(k) + " of the kaon's cluster.";
}

// The parameter hides the helper count() in this body.
std::string confirmedDescription(int count, int mm, int n, int p) {
    return "Mark " + std::to_string(count) + " of at most 4: " + sphereName(mm, n, p) + ".";
}

// Reads the globals the search leaves behind (R, RX, RY, RZ, the marks and their TOUCHED flags),
// so it must run after PROCESS and before INITIALIZE2 clears the marks, ALLTOUCHED and INKAON.
std::string foundDescription() {
    // The same limits as in PROCESS, so the marks named are those searched and the index stays
    // within records 1 to 4.
    const int marks = std::clamp(LISTEND, 1, 4);
    std::string touching;
    int touched = 0;
    // One such mark makes TOUCH end the search early, so the radius and centre describe no
    // finished sphere and are not reported.
    for (int i = 1; i <= marks; ++i)
        if (LISTSPHERES[size_t(i)].XNUMB == 0)
            return "A mark stands where no sphere is: the search ends with no sphere found.";
    for (int i = 1; i <= marks; ++i) {
        const LISTRECORD &l = LISTSPHERES[size_t(i)];
        // The flags are cleared at the end of each sweep that leaves a mark untouched, so a
        // stopped search lists only contacts made since then.
        if (!l.TOUCHED) continue;
        // The kaon's spheres were moved out of the lattice into its cluster.
        const std::string name = INKAON ? "sphere " + std::to_string(i) + " of the kaon's cluster"
                                        : sphereName(l.XNUMB, l.YNUMB, l.ZNUMB);
        touching += (touched++ == 0 ? "" : "; ") + name;
    }
    // A row is 100 units: RY -250 reads "2.5 rows above". Under 0.05 rows the number would print
    // as 0.0, so the middle line is named instead.
    const double rows = RY / 100;
    std::string found =
        "The sphere found has radius " + tenths(R) + "; its centre stands over column " +
        tenths(RX / 1000) + ", " +
        (std::fabs(rows) < 0.05 ? std::string("on the middle line")
                                : tenths(std::fabs(rows)) + " rows " +
                                      (rows < 0 ? "above" : "below") + " the middle line") +
        ", " + tenths(RZ) + " above the floor";
    const std::string all =
        marks == 2 ? "both marked spheres" : "all " + std::to_string(marks) + " marked spheres";
    // Set only once every mark is in contact, which is also the only time PROCESS draws the
    // circle; the list then names all the marks.
    if (ALLTOUCHED)
        return found + ". Drawn as a white circle, it touches " + all + ": " + touching + ".";
    // Handled apart because the last sentence would otherwise end in an empty list.
    if (touched == 0) return found + ". The search stopped before it touched a marked sphere.";
    return found + ". The search stopped with it touching " + std::to_string(touched) + " of the " +
           count(marks, "marked sphere", "marked spheres") + ": " + touching + ".";
}
