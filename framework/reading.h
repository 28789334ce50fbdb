// What a lesson knows about the texts it writes, for the one reading of each screen that the
// transcript, the clipboard and the browser's live region share.
//
// The text watch reads the screen from what the text writers put on it: a text window's page as
// its lines, a text written at a position by the geometry of its letters. A lesson that knows
// better says so here, and only there; everything it does not mark is read by geometry as
// before. None of these calls draws, waits or touches the clock: a run is the same with or
// without them, and with or without anyone reading.
//
// How a lesson uses them:
//
// - A prompt: mark the texts of the prompt while they are written.
//       { ReadAsPrompt prompt; OUTTEXTXY(x, y, "PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT"); }
//   It is read after the page and its picture's labels, at every wait it is drawn for, even
//   when the same words were read before. A prompt rubbed out (drawn again in black) is not
//   marked: rubbing out is read from the pixels' colour as before.
//
// - A picture's label: one scope per label, whatever number of OUTTEXT calls it takes.
//       { ReadAsLabel label; OUTTEXTXY(x, y, "cancels"); OUTTEXTXY(x, y + 10, "here"); }
//   The labels standing on the screen are read on one line after the page's text,
//   "Labels: A, B, cancels here only", each once while it stands, wherever its picture is
//   carried. A label with a name is read as that name, whatever its glyphs (the point "A . >"
//   with its arrow's head reads "A"), and each scope of that name takes the place of the last,
//   so that a label that travels (B's label) is one label where it stands:
//   `ReadAsLabel label("B")`.
//
// - Letters used as a drawing (an arrow's head and tail, a cursor's mark): `ReadAsPicture`
//   around them. They are not read; say what they show with `describe()`.
//
// - A formula drawn in pieces (a fraction, an exponent, a root, ÷ and ×): the pieces drawn
//   within the scope are one formula, read as one line in the words a teacher says, where the
//   formula stands among the page's rows.
//       { ReadAsFormula f(kSpokenLorentzXA1); OUTTEXTXY(...); LINE(...); OUTTEXTXY(...); }
//   The spoken forms are kept in a table beside the lessons (light/formulas.h,
//   mass/formulas.h). Inline formulas and equation rows that read well as written need no
//   scope. A formula that is worked on step by step (pieces carried off in pictures, terms
//   rubbed out) gets a name: every piece ever marked with that name, wherever it is put, is
//   read as the one formula, in the words of the last scope of that name, and read again only
//   when those words change.
//       { ReadAsFormula f(kSpokenDilationStep4, "TB"); put(...); OUTTEXTXY(..., "-"); }
//   Where a step only rubs a piece out, nothing is drawn for a scope to mark: say the new words
//   with `formulaNowReads("TB", kSpokenDilationNoXA1)`.
//   A spoken form may hold several formulas, one per line ('\n' between them).
//
// - A text carried across the screen step by step (an equation slid together, the arrow row,
//   a travelling text): give every step's writing the same name.
//       { ReadAsMoving moving("TB1"); OUTTEXTXY(x + step, y, "TB1 -"); }
//   Each step takes the place of the last, its letters never weave into another text's, and
//   it is read once, at the key wait where it has come to rest, with its final words; steps
//   shown only by a pause are not read. When a key wait is itself a step of the journey (the
//   learner pushes the text along key by key), call `holdMovingText()` before that wait: the
//   moving texts are not read at it. A moving text whose words are read again unchanged at
//   a later wait is not read a second time.
//
// - A plain block of positioned text whose reading order the geometry would get wrong (two
//   columns side by side, lines of a page written with OUTTEXT): `ReadAsText text;` around it.
//   Each OUTTEXT call within it is one line, read in the order written.
//
// - A picture described: `describe("The stopwatch stands beside the light; its hand has made
//   8 ticks.")`. The sentence is read at the next key wait (or, while an animation or a
//   blinking cursor polls for a key, 0.3 s after it was given when nothing else came, else
//   with what came), after the labels and before the prompt, as a line of its own in square
//   brackets: "[The stopwatch ...]". Call it where the lesson knows what is
//   drawn: when a page's picture appears, when an animation ends, at each step the learner
//   takes (a cursor moved, a sphere marked). The transcript holds these lines only with
//   --describe; the browser's live region reads them unless its "Describe pictures" switch is
//   off. Several calls before one reading are read in the order made.
//
// A picture put back (PUTIMAGE) brings the texts it holds with the roles they had when it was
// taken, or, put within a scope, with that scope's role. Scopes nest as blocks do; the
// innermost one decides. A scope must not outlive the lesson step
// that opened it (never keep one across a key wait).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The roles a text on the screen can have in the reading.
enum class TextRole {
    plain,   // read by its geometry: rows top to bottom, letters joined left to right
    text,    // a line of page text written at a position, read in the order written
    label,   // a label of the picture: read with the others on one "Labels:" line
    prompt,  // the screen's prompt: read last, every time it is drawn
    formula, // a formula drawn in pieces: read as its spoken form
    moving,  // a text carried across the screen: read once, where it comes to rest
    picture, // letters used as a drawing: not read
};

// The texts written while one of these lives have its role.
class ReadingScope {
  public:
    ~ReadingScope();
    ReadingScope(const ReadingScope &) = delete;
    ReadingScope &operator=(const ReadingScope &) = delete;

  protected:
    ReadingScope(TextRole role, std::string_view name, std::string_view spoken);
};

class ReadAsPrompt : public ReadingScope {
  public:
    ReadAsPrompt() : ReadingScope(TextRole::prompt, {}, {}) {}
};

class ReadAsLabel : public ReadingScope {
  public:
    // A label with a name takes the place of the last label of that name.
    explicit ReadAsLabel(std::string_view name = {}) : ReadingScope(TextRole::label, name, {}) {}
};

class ReadAsFormula : public ReadingScope {
  public:
    // A formula with a name is the one formula of that name, read in the last words given.
    explicit ReadAsFormula(std::string_view spoken, std::string_view name = {})
        : ReadingScope(TextRole::formula, name, spoken) {}
};

class ReadAsMoving : public ReadingScope {
  public:
    explicit ReadAsMoving(std::string_view name) : ReadingScope(TextRole::moving, name, {}) {}
};

class ReadAsPicture : public ReadingScope {
  public:
    ReadAsPicture() : ReadingScope(TextRole::picture, {}, {}) {}
};

class ReadAsText : public ReadingScope {
  public:
    ReadAsText() : ReadingScope(TextRole::text, {}, {}) {}
};

// The named formula is read in these words from now on (a step that only rubbed a piece out).
void formulaNowReads(std::string_view name, std::string_view spoken);

// The next key wait is a step of a moving text's journey: moving texts are not read at it.
void holdMovingText();

// A sentence saying what the picture shows, for the next reading of the screen.
void describe(std::string_view sentence);

// --- The text watch's side: the model of the texts standing on the screen, which the graphics
// layer and the text window writer keep up to date and the transcript, the window's clipboard
// and the browser's live region read.

// A page of the text window writer: its lines (each one line already), the top of the first
// line and the height of each, and the window's box, which it takes over. (The graphics
// layer's texts, clears and pictures reach the model through its DrawingWatch, graph.h, which
// reading.cpp registers.)
void transcribePage(const std::vector<std::string> &lines, int top, int lineHeight, int x1, int y1,
                    int x2, int y2);

// When the screen is read: a pause of a fifth of a second or more (what it shows is said at
// the next key wait, or at a poll once it has stood 1.5 s, in reading order with what comes
// meanwhile), a poll for a key (the program waits in an animation), a key wait. `nowUs`: the
// program's clock.
enum class ReadingAt { pause, poll, keyWait };
// The lines of the reading made now, in order: the body (pages, texts, formulas, moving texts
// at rest) top to bottom, "Labels: ...", the descriptions in square brackets, the prompt.
// `newPage` says that a page's lines are among them.
std::vector<std::string> takeReading(ReadingAt at, uint64_t nowUs, bool &newPage);
// The texts on the screen now in the same order, one line each (no descriptions): the
// clipboard's text.
std::string screenText();
