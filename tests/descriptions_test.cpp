// Each lesson's pictures described where the lesson shows them: a run of the lesson with
// --describe, and the descriptions its transcript holds, in order, each on the screen it
// describes (a text of that screen read before it). A lesson whose steps change without its
// descriptions (a picture drawn at another wait, a step added or taken away, a description
// left behind) fails here. HACKING.md lists the same steps and screens.

#include "support/harness.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Plays lessons from key scripts and holds the picture descriptions of each run against a list, in
// order. An entry of kLessons names the program, adapter, lesson, keys and expected steps; the
// test runs that program with --describe, and descriptions() cuts the transcript into bracketed
// lines, each paired with the text read before it. Words and screen text are then compared step by
// step, and the two counts at the end. The small helpers build long key strings and step lists.
// Constants stand above the strings made from them, because namespace-scope objects of one source
// file are initialised from top to bottom.
std::string rep(const std::string &k, int n) {
    std::string s;
    // A count of 0 adds nothing and gives an empty string; rep(E, 4) gives "<Enter>" four times
    // with nothing between.
    for (int i = 0; i < n; ++i) s += k;
    return s;
}

// Scripts are sums of these pieces. They are std::string objects because two string literals
// cannot be added with +, so E + kSp works where the bare literals would not compile. Letter keys
// such as the N that ends several scripts are written as themselves, without angle brackets.
const std::string E = "<Enter>", R = "<Right>", L = "<Left>", U = "<Up>", Dn = "<Down>",
                  kSp = "<Space>";

// A key that a blinking or polling screen sees: it arrives while the screen polls.
std::string polled(const std::string &key) {
    // The pause stands before the key, so that the screen is already polling when the key comes:
    // polled(Dn) is "<wait:300><Down>". Inside rep each repeated key therefore gets a pause of its
    // own.
    return "<wait:300>" + key;
}

// One description: a text of the screen it stands on (read before it since the last
// description; empty: the same screen as the one before), and the words.
struct Described {
    // Looked for in the transcript text between the last description and this one. It has to lie
    // within one transcript line, because lines are kept apart by newlines; that is why some of
    // these texts stop in the middle of a word. An empty text is found in anything, so such a step
    // checks only the words and their place in the order.
    const char *screen;
    // The whole description without its brackets, compared exactly, so a changed comma or number
    // counts as a difference.
    std::string said;
};

// One run and everything it should describe. The test prints, names and runs a lesson from this
// alone, so a new lesson needs only a new entry in kLessons.
struct LessonCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest asks of parameter names. That is why it is
    // "TestDevice" here and "test-device" in the lesson field.
    const char *name;
    // Chooses the program to run: true for FLOXENLI_BIN, false for FLOXENMA_BIN. The lesson has to
    // be one that this program knows.
    bool light;
    // The words depend on the adapter as well as the lesson: level 1 of the trench is "cyan" in
    // the Omega entry on vga and "thin green" in the Kaon entry on cga. Changing the adapter of an
    // entry can therefore mean changing its steps.
    const char *adapter;
    // Passed to --lesson, which opens the lesson itself; the keys below hold no title or menu
    // keys.
    const char *lesson;
    // Has to run out while the lesson is still waiting for a key, since the test asks for the exit
    // code of a finished script. Keys and descriptions do not pair off one to one: PlaceA presses
    // Enter 14 times and expects 11 descriptions, the other presses turning pages of text.
    std::string keys;
    // In the order they must appear, repeats included. An empty list, as for Summary and Appendix,
    // is a check too: such a lesson must describe nothing at all.
    std::vector<Described> steps;
};

// Each press of a movement that is pushed along, said one by one: "TB1, 3 of 10 steps to the
// left."; the first of them on `screen`.
std::vector<Described> pushes(const std::string &what, int total, const std::string &direction,
                              const char *screen = "") {
    // Holds one step for each press that moves something, so total is the number of moves and not
    // of key presses. In the dilation lesson eleven right arrows give pushes("The equations", 10,
    // ...), because the first press moves nothing.
    std::vector<Described> steps;
    // Counts from 1, as the sentences do: a total of 10 runs from "1 of 10 steps" to "10 of 10
    // steps". Only the first step carries the screen text; the later ones get an empty one, as no
    // new page is read between two presses. The pointer to that text is stored as it is, so it
    // must outlive the list, as a string literal does.
    for (int i = 1; i <= total; ++i)
        steps.push_back({i == 1 ? screen : "", what + ", " + std::to_string(i) + " of " +
                                                   std::to_string(total) + " steps " + direction +
                                                   "."});
    // A total of 0 gives an empty list, which join adds without effect.
    return steps;
}

// Strings several step lists together in the order given, so that an entry can mix steps written
// out by hand with runs made by pushes. The order matters, because the test compares by position.
std::vector<Described> join(std::initializer_list<std::vector<Described>> parts) {
    std::vector<Described> all;
    // The steps are copied, not moved: the elements of an initializer_list are const. An empty
    // part adds nothing.
    for (const auto &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The whole time-dilation lesson: each movement loop gets exactly the presses that bring it to
// its bound (the first press after a wait that ended on an arrow moves nothing).
const std::string kDilationKeys = R + rep(R, 10) + kSp + L + rep(L, 10) + rep(R, 39) + rep(L, 30) +
                                  E + kSp + E + rep(R, 19) + kSp + rep(R, 31) + E + rep(L, 22) + E +
                                  kSp;
// A game: the level 2 sphere below the middle line at column 4 and its mirror above, marked
// with the cursor; the search; the result; no repeat.
const std::string GO = "<wait:1><Enter>";
// Ten presses down take the cursor from the middle line to 10 rows below it, where Enter marks the
// first sphere. The twenty up are ten back to the middle line and ten beyond it, to the mirrored
// sphere. Rows 7 to 10 lie in level 2's band, so both marks fall on a sphere. The first mark is
// answered YY and the cursor goes on; the second is answered YN, and the result follows with two
// spheres marked. The cursor is described at its start and after each move: 11 times going down,
// 21 going up.
const std::string kGameKeys = E + rep(polled(Dn), 10) + polled(E) + "YY" + rep(polled(U), 20) +
                              polled(E) + "YN<wait:2000>" + E + "N";

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LessonCase. Without it a parameter of this type, which has no stream operator, would be printed
// as its raw bytes.
void PrintTo(const LessonCase &c, std::ostream *os) {
    *os << c.name;
}

// The descriptions of a transcript, each with the lines read since the one before.
struct Seen {
    // Each line read since the previous description, or since the start of the transcript for the
    // first one, with a newline after each. It is empty when two descriptions follow one another
    // directly.
    std::string screen;
    // The description's words with the square brackets taken off, ready to compare with
    // Described::said.
    std::string said;
};

// Walks the transcript once, gathering ordinary lines until a bracketed one comes, and then stores
// both together. An empty transcript gives an empty list.
std::vector<Seen> descriptions(const std::string &transcript) {
    std::vector<Seen> seen;
    // screen gathers text across turns of the loop, while line is overwritten on each turn.
    std::string screen, line;
    std::istringstream in(transcript);
    // A last line without a newline is still read, so a description that ends the transcript is
    // not lost.
    while (std::getline(in, line)) {
        // The size is tested first because front() and back() may not be called on an empty
        // string, and blank lines do occur in text. A description has to fill one whole line,
        // brackets at both ends; a line with a bracket at one end only counts as screen text.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // Drops one character at each end: a line of 10 characters keeps the 8 from index 1.
            // For "[]" this gives an empty description, which still takes a place in the order.
            seen.push_back({screen, line.substr(1, line.size() - 2)});
            // Starts the next stretch of text afresh. Without this the text of an early screen
            // would still be there for later steps, and a description that came on the wrong
            // screen could pass.
            screen.clear();
        } else {
            // The newline keeps the end of one line from running into the start of the next, so a
            // text cannot be found across two lines.
            screen += line + "\n";
        }
    }
    // Text read after the last description is left out, as no description follows it.
    return seen;
}

// Sets the descriptions of a run out as a numbered list for failure messages, so that a shifted,
// added or lost one can be seen without opening the transcript.
std::string listed(const std::vector<Seen> &seen) {
    std::string s;
    // Numbers start at 1, the same count the test uses in "description 1", so a message can be
    // matched with its line in the list.
    for (size_t i = 0; i < seen.size(); ++i)
        s += "  " + std::to_string(i + 1) + ". [" + seen[i].said + "]\n";
    return s;
}

// The expected runs. A changed key count usually changes a step count as well: in the dilation
// entry the seven pushes make 10 + 10 + 39 + 30 + 19 + 31 + 22 = 161 steps, and 11 written by hand
// bring it to 172. Equal neighbours are meant, as where the waves' front is "halfway" twice in
// Waves: two descriptions with the same words must come there. Entries with no steps assert
// silence. The strings inside are built when the program starts, so whatever they use must be
// defined higher up.
const LessonCase kLessons[] = {
    {"TestDevice",
     true,
     "vga",
     "test-device",
     E + E,
     {{"Hit Enter to continue,R)epeat,Q)uit",
       "The test device: two detector posts stand on a bench, the first on the left, the second on "
       "the right, joined by arms to a stopwatch dial between them. A light wave, a little more "
       "than one wavelength long, waits at the left edge."},
      {"", "The light wave has passed the first detector and reached the second: the stopwatch "
           "made 8 ticks, an eighth of a turn each, and its hand stopped at half past 10, where C "
           "is written."}}},
    {"LightSpeed",
     true,
     "cga",
     "light-speed",
     E + E + E,
     {{"and the source have fixed speeds.",
       "Upper right, observer A stands at rest beside a half-size test device; upper left, the "
       "light wave waits to start toward him."},
      {"", "The light has crossed A's device: his stopwatch made 8 ticks and stopped at half past "
           "10, marked C."},
      {"", "The light wave has run on to the right, past A."}}},
    {"Stopwatch",
     true,
     "vga",
     "stopwatch",
     rep(E, 4),
     {{"the speed, never greater than C.",
       "Upper right, observer B stands beside his half-size test device, ready to walk toward the "
       "light; upper left, the light wave waits to start."},
      {"", "B walked toward the light as it crossed his device, leaving a trail behind it: his "
           "stopwatch stopped after only 5 ticks, at 6 o'clock."},
      {"", "B's device, carried on to the left, now shows C+ beside its dial: the speed common "
           "sense expects, greater than C."}}},
    {"PlaceA",
     true,
     "vga",
     "place-a",
     rep(E, 14),
     {{"key until C shows on the stop watch",
       "A's device now stands in the middle of the screen, where the light first reaches B's first "
       "detector; B waits upper right, the light upper left. Each key pushes the light on to the "
       "next tick."},
      {"", "The light has reached B's first detector; the next key starts his stopwatch."},
      {"", "The light has moved on. B's stopwatch points to 12 o'clock; A's points to 12 o'clock."},
      {"",
       "The light has moved on. B's stopwatch points to half past 1; A's points to half past 1."},
      {"", "The light has moved on. B's stopwatch points to 3 o'clock; A's points to 3 o'clock."},
      {"",
       "The light has moved on. B's stopwatch points to half past 4; A's points to half past 4."},
      {"", "B's stopwatch has stopped at 6 o'clock, after 5 ticks; A's points to 6 o'clock and "
           "runs on."},
      {"", "The light has moved on. B's stopwatch stopped at 6 o'clock; A's points to 6 o'clock."},
      {"",
       "The light has moved on. B's stopwatch stopped at 6 o'clock; A's points to half past 7."},
      {"", "The light has moved on. B's stopwatch stopped at 6 o'clock; A's points to 9 o'clock."},
      {"", "The light has reached A's second detector: A's stopwatch stopped at half past 10 and "
           "is marked C; B's stopped at 6 o'clock after 5 ticks, and his device shows C+."}}},
    {"AThinks",
     true,
     "cga",
     "a-thinks",
     rep(E, 16),
     {{"will be shown on the next screen.",
       "A's device stands in the middle of the screen again; this time B will be stopped where the "
       "light first reaches his first detector. Each key pushes the light on to the next tick."},
      {"", "The light has reached B's first detector; the next key starts his stopwatch."},
      {"", "The light has moved on. B's stopwatch points to 12 o'clock; A's points to 12 o'clock."},
      {"",
       "The light has moved on. B's stopwatch points to half past 1; A's points to half past 1."},
      {"", "The light has moved on. B's stopwatch points to 3 o'clock; A's points to 3 o'clock."},
      {"",
       "The light has moved on. B's stopwatch points to half past 4; A's points to half past 4."},
      {"", "The light has moved on. B's stopwatch points to 6 o'clock; A's points to 6 o'clock."},
      {"",
       "The light has moved on. B's stopwatch points to half past 7; A's points to half past 7."},
      {"", "The light has moved on. B's stopwatch points to 9 o'clock; A's points to 9 o'clock."},
      {"",
       "B and his device stayed where the light first reached him while the light ran on: his "
       "stopwatch made 8 ticks, to half past 10, and is marked C; so is A's, at half past 10."}}},
    {"ASees",
     true,
     "vga",
     "a-sees",
     E + kSp + E + kSp + E,
     {{"how fast B moves and the time they",
       "A's device stands left of the middle; above it B's device, squeezed to half its length, "
       "has come in from the right. A's light has reached the first detector of both, and B is "
       "stopped there."},
      {"the car drives away.",
       "A's light, below, has run on four times as far as B's light above it, a wave of twice the "
       "frequency that moves at a quarter of the speed, while B's device comes on from the right."},
      {"pear to B, This is not an illusion.",
       "B's light has reached B's second detector: B's device is marked c, and A's stopwatch C."},
      {"", "B's second detector has come to where the light was first stopped, over A's first "
           "detector: the second event. Both lights have run on to the right."}}},
    {"CommonSense",
     true,
     "vga",
     "common-sense",
     polled(E) + E + E,
     {{"GET A NEW ONE!", "Under the large title, the call to get a new one blinks on and off until "
                         "a key is pressed."}}},
    {"Dilation", true, "vga", "dilation", kDilationKeys,
     join({{{"tion as far to the right as you can",
             "The two time equations stand in the lower half of the screen, a small square cursor "
             "above TB1; each right arrow moves them a step to the right."}},
           pushes("The equations", 10, "to the right"),
           {{"", "The time equations have moved to the right as far as they go."}},
           pushes("TB1", 10, "to the left", "the instructions you receive."),
           {{"", "The letters TB1 have been carried back to the left, a gap left after them."}},
           pushes("The cursor", 39, "to the right"),
           {{"", "The cursor stands above TB2."}},
           pushes("TB2", 30, "to the left"),
           {{"", "TB2 has been carried back after TB1, a minus sign between them; another minus "
                 "sign, where TB2 stood, takes TB2's equation away from TB1's."},
            {"This is the first event. Its XA1,",
             "A's test device stands near the top; above it B's shortened device has slid in from "
             "the right until its first detector lines up with A's first detector: the first "
             "event."},
            {"is described by XA2, TA2, XB2",
             "B's device has slid on to the left until its second detector lines up with A's first "
             "detector: the second event."}},
           pushes("The cursor", 19, "to the right", "tion. Follow directions to do this."),
           {{"", "The XA1 term, which is zero, is rubbed out; the cursor has moved down to the XA "
                 "row."}},
           pushes("The cursor", 31, "to the right"),
           {{"", "The XA2 term, zero too, is rubbed out."},
            {"how time dilation is usually shown",
             "The second fraction bar and its Z are gone; the cursor stands in the bottom row, and "
             "each left arrow carries TA2 toward TA1."}},
           pushes("TA2", 22, "to the left"),
           {{"", "TA2 stands beside TA1: the row reads as time dilation is usually shown, the root "
                 "factor Z beside it."}}})},
    {"Waves",
     true,
     "vga",
     "waves",
     E + R + rep(R, 5) + E + kSp + R + rep(R, 5) + E + kSp,
     {{"right arrow key", "In the middle a thin opaque wall with two small holes; right of it a "
                          "photographic plate, seen edge-on as a vertical line."},
      {"PAGE 2", "On the left a laser gun points its beam at the two holes. Each right arrow "
                 "pushes the light wave on."},
      {"", "The waves' front has just left the holes, on its way to the plate."},
      {"", "The waves' front is a quarter of the way from the holes to the plate."},
      {"", "The waves' front is halfway from the holes to the plate."},
      {"", "The waves' front is halfway from the holes to the plate."},
      {"", "The waves' front is three quarters of the way from the holes to the plate."},
      {"PAGE 3", "The two waves from the holes have converged straight ahead and met on the plate "
                 "in step, crest on crest: they add, and the plate is bright there."},
      {"PAGE 4", "The waves' front has just left the holes, on its way to the plate."},
      {"", "The waves' front is a quarter of the way from the holes to the plate."},
      {"", "The waves' front is halfway from the holes to the plate."},
      {"", "The waves' front is three quarters of the way from the holes to the plate."},
      {"", "The waves' front is three quarters of the way from the holes to the plate."},
      {"PAGE 5",
       "The two angled waves meet on the plate: the lower, faster one arrives half a cycle ahead "
       "of the upper, crest on trough, so they cancel and the plate stays dark there."},
      {"PAGE 6", "The plate has turned to face you: five bright horizontal bands, each brightest "
                 "at its centre and fading into dark between them, the diffraction pattern."}}},
    {"Photons",
     true,
     "cga",
     "photons",
     E + R + rep(R, 5) + E + R + U + E + R + rep(R, 4) + E + kSp + E,
     {{"PAGE 7",
       "The wall with its two holes stands in the middle again, the plate's line right of it."},
      {"PAGE 8", "The laser on the left and, right of the wall where the plate was, a photo "
                 "counter, a small box on the beam's line."},
      {"", "The waves' front has just left the holes, on its way to the counter."},
      {"", "The waves' front is a quarter of the way from the holes to the counter."},
      {"", "The waves' front is halfway from the holes to the counter."},
      {"", "The waves' front is halfway from the holes to the counter."},
      {"", "The waves' front is three quarters of the way from the holes to the counter."},
      {"PAGE 10", "The waves have reached the counter, and it has begun to click."},
      {"", "The waves' front has come all the way from the holes to the counter."},
      {"PAGE 9", "The converging waves have run into the counter, which clicked as they came: each "
                 "click is a counted photon."},
      {"PAGE 11", "The counter has stepped to its first place down the plate line."},
      {"", "The counter has moved to place 2 of 5 down the plate line and clicks more often; the "
           "plot of its counts grows beside it."},
      {"", "The counter has moved to place 3 of 5 down the plate line and clicks fastest: a bright "
           "band; the plot of its counts grows beside it."},
      {"", "The counter has moved to place 4 of 5 down the plate line and clicks more often; the "
           "plot of its counts grows beside it."},
      {"counts is real,", "The counter has moved to place 5 of 5 down the plate line and stops "
                          "clicking; the plot of its counts grows beside it."},
      {"", "The counter has moved down the plate line; the plot of its counts beside its path "
           "rises and falls, bright and dark."},
      {"PAGE 13", "The counter has reached the end of its path; the plot of its counts beside it "
                  "is the diffraction pattern again, drawn by counted photons."},
      {"COUNTS", "COUNTS PER SECOND is written beside the plot, with an arrow pointing at it."}}},
    {"TwoSlit", true, "vga", "two-slit",
     E + R + R + rep(R, 4) + E + rep(R, 4) + E + U + E + U + E + U + U + rep(U, 7) + E + U +
         "<wait:1500>" + E + E + U + kSp + E + kSp,
     join(
         {{{"PAGE 14", "The wall with its two holes, the laser on the left, ready for the "
                       "experiment with photons."},
           {"PAGE 16", "One photon stands in front of the laser, drawn as a short wave packet."},
           {"", "The photon, split in two, has just left the holes, on its way to the plate."},
           {"", "The photon, split in two, is a quarter of the way from the holes to the plate."},
           {"", "The photon, split in two, is halfway from the holes to the plate."},
           {"",
            "The photon, split in two, is three quarters of the way from the holes to the plate."},
           {"PAGE 17", "The photon's two halves, one from each hole, have converged on the beam's "
                       "axis and meet on the plate in phase: one count there."},
           {"", "The photon, split in two, has just left the holes, on its way to the plate."},
           {"", "The photon, split in two, is a quarter of the way from the holes to the plate."},
           {"", "The photon, split in two, is halfway from the holes to the plate."},
           {"",
            "The photon, split in two, is three quarters of the way from the holes to the plate."},
           {"PAGE 18", "The two halves went off at different angles and speeds and met on the "
                       "plate, but drawn as two wave packets they do not cancel."},
           {"PAGE 20", "One packet is moved up a little; an arrow points to the one place where "
                       "the two still cancel, labelled: cancels here only."},
           {"PAGE 22", "Both packets are drawn again at twice the frequency; the label now says "
                       "they cancel near the centre only."},
           {"PAGE 23",
            "The photon's two halves have stopped just after the holes; a photo counter stands "
            "behind the plate, below the beam. Each up arrow pushes it up toward the lower half."}},
          pushes("The counter", 7, "up toward the lower half"),
          {{"But what about", "The two halves stopped just after the holes; pushed up, the counter "
                              "stands in front of the lower one and has caught it: one count."},
           {"PAGE 25", "The upper photon blinks on and off: is it still there, now that the lower "
                       "one is caught?"}}})},
    {"SecondSummary", true, "vga", "second-summary", kSp + E + kSp, {}},
    {"ThirdMystery",
     true,
     "vga",
     "third-mystery",
     E + kSp + rep(R, 4) + E + R + U + R + E + kSp + E + kSp + "<wait:25000>C" + E + kSp + E + kSp,
     {{"the right arrow key again.", "Across the top of the screen, point A on the left with an "
                                     "arrow head beside it, and point B on the right."},
      {"", "The electron's arrow is a quarter of the way from A to B."},
      {"", "The electron's arrow is halfway from A to B."},
      {"", "The electron's arrow is three quarters of the way from A to B."},
      {"then the right arrow to go on.",
       "The arrow has reached B: a line traces the electron's path from A straight to B."},
      {"", "A second path: an arrow head has moved down and to the right from A to a point C, "
           "below the line from A to B, and a line joins A to C."},
      {"electron and is absorbed there.",
       "A photon wave has risen from the lower left and reached C, where the electron is."},
      {"electron's move-", "The photon is absorbed: the electron recoils from C up toward B, a "
                           "line from C aimed at B."},
      {"TAKEN TO DO IT.  SO YOU CAN CANCEL T",
       "The two T's, in the fraction's denominator and after its times sign, blink ten times and "
       "are gone: press C to cancel them."},
      {"E squared over 2 times C", "The T's and their times signs are cancelled; the fraction bar "
                                   "is shortened to the denominator 2 times C."}}},
    {"Omega",
     false,
     "vga",
     "omega",
     kSp + E + kSp + E + GO + E + "N",
     {{"QUANTUM ELECTRODYNAMICS. AND COULD MASS DEPEND ON",
       "The plan view of the trench, seen from above: spheres of radius 1000 in four levels, "
       "mirrored about the screen's middle line, the floor of the V-shaped trench. Level 1 (cyan) "
       "lies nearest the middle line, levels 2 (light red), 3 (yellow) and 4 (white) step outward "
       "and upward; each lower sphere shows only where it peeks out toward the middle line."},
      {"FIND THE OMEGA PARTICLE. BUT FIRST LET THE",
       "An X marks the level 4 sphere (white) at column 10, lower half."},
      {"", "An X marks the level 4 sphere (white) at column 10, upper half."},
      {"939.55, AND THE NEW SPHERE WOULD BE 1627.348",
       "The sphere found has radius 1732.1; its centre stands over column 10.0, on the middle "
       "line, 5899.0 above the floor. Drawn as a white circle, it touches both marked spheres: the "
       "level 4 sphere (white) at column 10, lower half; the level 4 sphere (white) at column 10, "
       "upper half."}}},
    {"Kaon",
     false,
     "cga",
     "kaon",
     E + E + GO + E + "N",
     {{"THE WALL IS EXTENDED INTO ANOTHER DENSE CLUSTER",
       "The plan view of the trench, seen from above: spheres of radius 1000 in four levels, "
       "mirrored about the screen's middle line, the floor of the V-shaped trench. Level 1 (thin "
       "green) lies nearest the middle line, levels 2 (green), 3 (red) and 4 (thin red) step "
       "outward and upward; each lower sphere shows only where it peeks out toward the middle "
       "line."},
      {"MARKS ALL FOUR AND SEARCHES THE SPACE BETWEEN.",
       "Right of the plan view, a small cluster: four spheres of the wall moved together around "
       "the kaon's space."},
      {"", "An X marks sphere 1 of the kaon's cluster."},
      {"", "An X marks sphere 2 of the kaon's cluster."},
      {"", "An X marks sphere 3 of the kaon's cluster."},
      {"", "An X marks sphere 4 of the kaon's cluster."},
      {"939.55, AND THE NEW SPHERE WOULD BE 495.636",
       "The sphere found has radius 527.5; its centre stands over column 12.5, 1.3 rows below the "
       "middle line, 2633.0 above the floor. Drawn as a white circle, it touches all 4 marked "
       "spheres: sphere 1 of the kaon's cluster; sphere 2 of the kaon's cluster; sphere 3 of the "
       "kaon's cluster; sphere 4 of the kaon's cluster."}}},
    {"Muon",
     false,
     "vga",
     "muon",
     E + E + GO + E + E + "N",
     {{"FIND THE MUON PARTICLE BY LETTING THE PROGRAM MARK",
       "The plan view of the trench, seen from above: spheres of radius 1000 in four levels, "
       "mirrored about the screen's middle line, the floor of the V-shaped trench. Level 1 (cyan) "
       "lies nearest the middle line, levels 2 (light red), 3 (yellow) and 4 (white) step outward "
       "and upward; each lower sphere shows only where it peeks out toward the middle line."},
      {"IN THE CENTRE OF THE FOUR WILL GIVE A MASS",
       "An X marks the level 1 sphere (cyan) of row 1 at column 1, lower half."},
      {"", "An X marks the level 1 sphere (cyan) of row 2 at column 2, lower half."},
      {"", "An X marks the level 1 sphere (cyan) of row 1 at column 3, lower half."},
      {"", "A fourth sphere, drawn in red, is laid on top of the first three marked spheres."},
      {"", "An X marks the level 2 sphere (light red) at column 2, lower half."},
      {"939.55, AND THE NEW SPHERE WOULD BE 211.155",
       "The sphere found has radius 224.7; its centre stands over column 2.0, 15.8 rows below the "
       "middle line, 1408.2 above the floor. Drawn as a white circle, it touches all 4 marked "
       "spheres: the level 1 sphere (cyan) of row 1 at column 1, lower half; the level 1 sphere "
       "(cyan) of row 2 at column 2, lower half; the level 1 sphere (cyan) of row 1 at column 3, "
       "lower half; the level 2 sphere (light red) at column 2, lower half."}}},
    {"Summary", false, "vga", "summary", E + E + E, {}},
    {"Appendix", false, "vga", "appendix", E + E, {}},
    {"Lepton",
     false,
     "vga",
     "lepton",
     E + E + GO + E + kSp + E + rep(kSp, 7) + "<wait:1000>" + E + rep(kSp, 6) + E + kSp,
     {{"FLOXENMA.EXE FILE SHOULD NOW BE.)",
       "The twelve frames of the turning tetrahedron of four equal spheres have been drawn one "
       "after another while you watched, each turned a little further about the axis through two "
       "of them."},
      {"NEUTRON STAR, OR A SMALL REGION OF THE UNIVERSE",
       "Four equal spheres packed as a tetrahedron rock to and fro about the axis through two of "
       "them, the axis spheres; a key stops the model."},
      {"BLOWN UP, SO THAT THE MUON COMES TO THE TOP.",
       "The model stands still, one turning sphere hiding the other behind it."},
      {"", "The bottom sphere is gone: a small sphere, the muon, shows in the lower notch between "
           "the two axis spheres."},
      {"ELECTRON THAT BEHAVES LIKE IT IN MANY OTHER",
       "The muon has rolled up between the axis spheres and rests in the notch at their top."},
      {"THE ANGLE B IS 35.26438965 DEGREES",
       "The enlarged diagram: two large neutron spheres side by side and, in the notch above them, "
       "the muon; a line from the left neutron's centre to the muon's and a level line from the "
       "same centre make the angle B."},
      {"NOW PLACE A REDUCED IMAGE OF THE PROTON TOUCHING",
       "A dashed arrow points down from the muon's centre between the neutrons: the line of "
       "symmetry; the muon and a neutron are labelled."},
      {"THIS PROTON RADIUS IS NOT IN PROPORTION TO THE",
       "A smaller circle, the reduced proton, is drawn inside the left neutron, touching its rim "
       "and the muon, with a line straight down from its centre."},
      {"IN THE DIAGRAM", "A small circle, the electron, sits below the proton on the line down "
                         "from the proton's centre, pressed against it inside the neutron; its "
                         "diameter, radius and mass are written beside it."},
      {"THE ELECTRON SEEMS TO BE SQUEEZED UP AGAINST",
       "The muon's radius and mass are written at the top, the unit sphere's beside the right "
       "neutron; the lepton factor 2 blinks where the muon's and the electron's masses are divided "
       "by it."},
      {"METHODS ON THE SCREEN. USING GEOMETRY OR TRIG,",
       "The proton's radius and mass are written beside it: every radius and its mass is now on "
       "the screen."},
      {"NEARLY EQUAL MASS. THE SIGMA MASS CHANGES WITH +",
       "The diagram has moved up, the neutrons drawn thick, with dotted lines marked R and A; "
       "below it a chart of five multiplets, neutron and proton, pion, kaon, sigma and xi: for "
       "each its gap A, its radius R, the whole number n and the electron's mass R over n."}}},
    {"Game",
     false,
     "vga",
     "game",
     kGameKeys,
     {{"OF SPHERES IN THE UPPER SCREEN, TOP OF SPHERES IN THE",
       "The plan view of the trench, seen from above: spheres of radius 1000 in four levels, "
       "mirrored about the screen's middle line, the floor of the V-shaped trench. Level 1 (cyan) "
       "lies nearest the middle line, levels 2 (light red), 3 (yellow) and 4 (white) step outward "
       "and upward; each lower sphere shows only where it peeks out toward the middle line."},
      {"", "The cursor, a small white box, stands on the middle line at column 4."},
      {"(C) FLOXEN PROGRAMS.",
       "Cursor at column 4, on the middle line: between the spheres, no sphere here."},
      {"", "Cursor at column 4, 1 row below the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 2 rows below the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 3 rows below the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 4 rows below the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 5 rows below the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 6 rows below the middle line, in level 1's band: no place to mark."},
      {"", "Cursor at column 4, 7 rows below the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, lower half."},
      {"", "Cursor at column 4, 8 rows below the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, lower half."},
      {"", "Cursor at column 4, 9 rows below the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, lower half."},
      {"", "Cursor at column 4, 10 rows below the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, lower half."},
      {"", "An X marks the level 2 sphere (light red) at column 4, lower half."},
      {"", "Mark 1 of at most 4: the level 2 sphere (light red) at column 4, lower half."},
      {"", "Cursor at column 4, 10 rows below the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, lower half."},
      {"", "Cursor at column 4, 9 rows below the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, lower half."},
      {"", "Cursor at column 4, 8 rows below the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, lower half."},
      {"", "Cursor at column 4, 7 rows below the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, lower half."},
      {"",
       "Cursor at column 4, 6 rows below the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 5 rows below the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 4 rows below the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 3 rows below the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 2 rows below the middle line, in level 1's band: no place to mark."},
      {"", "Cursor at column 4, 1 row below the middle line, in level 1's band: no place to mark."},
      {"", "Cursor at column 4, on the middle line: between the spheres, no sphere here."},
      {"", "Cursor at column 4, 1 row above the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 2 rows above the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 3 rows above the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 4 rows above the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 5 rows above the middle line, in level 1's band: no place to mark."},
      {"",
       "Cursor at column 4, 6 rows above the middle line, in level 1's band: no place to mark."},
      {"", "Cursor at column 4, 7 rows above the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, upper half."},
      {"", "Cursor at column 4, 8 rows above the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, upper half."},
      {"", "Cursor at column 4, 9 rows above the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, upper half."},
      {"", "Cursor at column 4, 10 rows above the middle line, in level 2's band: on the level 2 "
           "sphere (light red) at column 4, upper half."},
      {"", "An X marks the level 2 sphere (light red) at column 4, upper half."},
      {"", "Mark 2 of at most 4: the level 2 sphere (light red) at column 4, upper half."},
      {"SPEED UP RESULT. MARK THE SPHERES CAREFULLY.",
       "The sphere found has radius 577.4; its centre stands over column 4.0, on the middle line, "
       "2633.0 above the floor. Drawn as a white circle, it touches both marked spheres: the level "
       "2 sphere (light red) at column 4, lower half; the level 2 sphere (light red) at column 4, "
       "upper half."}}},
};

// Adds nothing of its own; it ties the test to LessonCase, so that GetParam() returns an entry of
// kLessons and the body below runs once for each.
class Lessons : public ::testing::TestWithParam<LessonCase> {};

// Runs one lesson and compares in three stages: the exit code, then each expected step with the
// description at the same position, then the totals. The two ASSERT checks stop the test where
// going on would make no sense; the EXPECT checks let it go on, so one run can report several
// differing steps.
TEST_P(Lessons, DescribeEachPictureOnItsScreen) {
    const LessonCase &c = GetParam();
    // The keys follow --keys= in the same argument, and std::string makes the additions with const
    // char * fields possible. The transcript is given by name only and is read back from the run's
    // shots folder. --describe is what puts the bracketed lines into it.
    RunResult r = runArguments(c.light ? FLOXENLI_BIN : FLOXENMA_BIN,
                               {"--headless", std::string("--adapter=") + c.adapter,
                                std::string("--lesson=") + c.lesson, "--keys=" + c.keys,
                                "--transcript=run.txt", "--describe"});
    // Checked before the transcript is read: a run that ended in another way, such as a lesson
    // left too soon or options refused, would only give a confusing list of differences. The
    // program's error output is added to the message.
    ASSERT_EQ(r.exitCode, kExitEndOfScript) << c.name << ": " << r.err;
    // The transcript is split once, and the same list serves the comparisons, the messages and the
    // final count.
    const std::vector<Seen> seen = descriptions(readFile(r.shots + "/run.txt"));
    // Goes by the expected steps, so descriptions beyond them are not looked at here; the count at
    // the end deals with those.
    for (size_t i = 0; i < c.steps.size(); ++i) {
        // Has to be an ASSERT, because the lines below read seen[i]. If the run gave 5
        // descriptions and 7 are expected, the test stops at i = 5, names description 6 as the one
        // that never came and lists the 5 it has.
        ASSERT_LT(i, seen.size()) << c.name << ": description " << i + 1 << " [" << c.steps[i].said
                                  << "] never came; the transcript has\n"
                                  << listed(seen);
        // Compares by position, so one description too many or too few in the middle also makes
        // the steps after it differ. The first one reported is the place to look.
        EXPECT_EQ(seen[i].said, c.steps[i].said) << c.name << ": description " << i + 1;
        // Shows that the description came while the right page was up, not merely in the right
        // order: a picture described one wait too early has the old page's text before it. Steps
        // with an empty screen pass here whatever was read.
        EXPECT_HAS(seen[i].screen, c.steps[i].screen)
            << c.name << ": description " << i + 1 << " [" << seen[i].said << "]";
    }
    // Finds descriptions after the last expected one, which the loop does not reach. For an entry
    // without steps the loop does nothing, and this is the only comparison made: one description
    // is enough to fail it.
    EXPECT_EQ(seen.size(), c.steps.size()) << c.name << ": the transcript has\n" << listed(seen);
}

// The tests are named after the entries, as in Runs/Lessons.DescribeEachPictureOnItsScreen/Kaon,
// so one lesson can be chosen with a filter. Without the name function GoogleTest would number
// them, and a new entry in the middle would shift the numbers after it.
INSTANTIATE_TEST_SUITE_P(Runs, Lessons, ::testing::ValuesIn(kLessons),
                         [](const auto &test) { return std::string(test.param.name); });

} // namespace
