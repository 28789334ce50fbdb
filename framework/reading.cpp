#include "reading.h"

#include "graph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <utility>

namespace {

// Sentences kept for one reading at most: an animation describing each of its frames with no
// wait between them keeps only its last ones.
constexpr size_t kKeptDescriptions = 32;
constexpr size_t kShownPieces = 4000; // texts kept on the model of the screen at most
constexpr size_t kWrittenRows = 400;  // rows remembered as read at most
constexpr size_t kPictures = 256;     // pictures remembered at most
constexpr size_t kPending = 400;      // lines a pause may hold back at most
// What pauses saw is said at a poll once it has stood this long: an animation that goes on
// drawing its picture and then its page is read in order, one that waits for a key is read.
constexpr uint64_t kSettleUs = 1500000;
constexpr uint64_t kSettleDescribedUs = 300000; // what a step of the learner's changed
// A row of one or two letters standing alone is a label of the picture ("c", "B"), not a line
// of text.
constexpr size_t kFragmentGlyphs = 2;

// The scope a text was written in.
struct TextMark {
    TextRole role = TextRole::plain;
    int group = 0;      // one number per scope opened
    std::string name;   // a label's, a formula's or a moving text's name, else empty
    std::string spoken; // a formula's spoken form, else empty
};

// What the lesson's scopes say, innermost last.
struct Marks {
    std::vector<std::shared_ptr<const TextMark>> open; // the scopes open now
    int groups = 0;                                    // scopes opened so far
    std::vector<std::string> described;                // sentences for the next reading
    bool held = false;                                 // the next key wait is a step of a journey
    std::map<std::string, std::string> formulaWords;   // a named formula's words, as last given
};
Marks marks; // the marks of this run

// A text standing on the screen: a letter of a positioned text, or a whole line (a page's line,
// a text written downwards), which never joins a row with others.
struct Piece {
    std::string text;
    int x1, y1, x2, y2;
    int blank = 0;     // a letter's blank width: the gap that reads as one blank
    int page = 0;      // the number of the page it is a line of, 0 for a positioned text
    bool line = false; // a whole line
    std::shared_ptr<const TextMark> mark; // the scope it was written in, null for plain text
    uint64_t call = 0;                    // the write it came from
    uint64_t seq = 0;                     // when it came on the screen (writes so far)
};

TextRole roleOf(const Piece &p) {
    return p.mark ? p.mark->role : TextRole::plain;
}

// A row of the screen as read: its text and the box around its pieces.
struct Row {
    std::string text;
    int x1, y1, x2, y2;
};

// What a reading says of one thing on the screen.
constexpr const char *kDescription = "[]"; // the `named` of a description
enum class Part { body, label, prompt };
struct Item {
    std::string text; // lines joined by '\n'
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Part part = Part::body;
    int page = 0;        // a page's line: its page
    std::string named;   // a named thing: its kind and name, read again only when its words change
    bool moving = false; // read at key waits only
    bool marked = false; // a label the lesson marked
    bool gone = false;   // seen at a pause, off the screen by the wait that reads it
    uint64_t drawn = 0;  // the latest of its pieces
};

Item itemAt(std::string text, int x1, int y1, int x2, int y2, Part part = Part::body) {
    Item item;
    item.text = std::move(text);
    item.x1 = x1;
    item.y1 = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.part = part;
    return item;
}

// A description: read after the labels.
Item descriptionItem(std::string text) {
    Item item = itemAt(std::move(text), 0, 0, 0, 0);
    item.named = kDescription;
    return item;
}

// The texts a saved picture holds, their boxes from its corner.
struct Picture {
    int width, height;
    std::vector<Piece> pieces;
};

struct Model {
    std::deque<Piece> shown; // the texts on the screen now, oldest first
    bool changed = false;    // the texts on the screen changed since the last reading
    uint64_t writes = 0;     // texts and pictures written so far
    int pages = 0;           // pages drawn so far: each page's number
    int pageRead = 0;        // the last page whose lines were read
    std::deque<Item> read;   // body lines and labels read and not cleared since
    std::map<std::string, std::string> namedRead; // a named thing's words when last read
    uint64_t lastReading = 0;                     // writes at the last reading
    std::string lastPrompt;                       // the prompt read last
    bool keySincePrompt = true;                   // a key was read since a prompt was
    std::vector<Item> pending;                    // what pauses saw, for the next wait
    bool pendingPage = false;                     // a new page is among them
    uint64_t pendingSince = 0;                    // the clock when the first of them was held
    std::map<const void *, Picture> pictures;     // saved pictures by their memory
};
Model m; // the model of the screen of this run

bool centreInside(int x1, int y1, int x2, int y2, int rx1, int ry1, int rx2, int ry2) {
    int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    return cx >= rx1 && cx <= rx2 && cy >= ry1 && cy <= ry2;
}

int overlap(int a1, int a2, int b1, int b2) {
    return std::max(0, std::min(a2, b2) - std::max(a1, b1) + 1);
}

// A newer letter takes the place of an older one it covers more than half of, each way: a
// letter redrawn there, or moved on by a step smaller than half its width.
bool covers(const Piece &newer, const Piece &older) {
    return 2 * overlap(newer.x1, newer.x2, older.x1, older.x2) > older.x2 - older.x1 + 1 &&
           2 * overlap(newer.y1, newer.y2, older.y1, older.y2) > older.y2 - older.y1 + 1;
}

// A letter joins the row that the topmost letter not yet placed starts when its top lies within
// half a letter's height below that letter's top: a raised or lowered letter (an exponent, a
// sign between the lines of a fraction) reads in the row it stands in, and the next line of
// text starts a row of its own.
bool sameRow(const Piece &p, const Piece &first) {
    int shorter = std::min(p.y2 - p.y1, first.y2 - first.y1) + 1;
    return 2 * (p.y1 - first.y1) <= shorter;
}

std::string trimmed(const std::string &s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// The words of a row, split at blanks.
std::vector<std::string> wordsOf(const std::string &s) {
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = s.find_first_not_of(' ', at)) != std::string::npos) {
        size_t end = std::min(s.find(' ', at), s.size());
        words.push_back(s.substr(at, end - at));
        at = end;
    }
    return words;
}

// A row of one or two letters ("c", "C        A"): labels of the picture, one a word.
bool fragments(const std::string &s) {
    return std::count_if(s.begin(), s.end(), [](char c) { return c != ' '; }) <=
           long(kFragmentGlyphs);
}

// Letters as a reader goes through them: rows top to bottom, letters of one row joined left to
// right, a gap of a blank's width or more read as blanks. Two texts written apart read with a
// blank between them however narrow the gap (a mark set close after a title).
std::vector<Row> rowsOf(std::vector<const Piece *> letters) {
    std::vector<Row> rows;
    std::stable_sort(letters.begin(), letters.end(),
                     [](const Piece *a, const Piece *b) { return a->y1 < b->y1; });
    for (size_t i = 0; i < letters.size();) {
        int y1 = letters[i]->y1, y2 = letters[i]->y2;
        size_t end = i + 1;
        while (end < letters.size() && sameRow(*letters[end], *letters[i])) {
            y2 = std::max(y2, letters[end]->y2);
            ++end;
        }
        std::stable_sort(letters.begin() + long(i), letters.begin() + long(end),
                         [](const Piece *a, const Piece *b) { return a->x1 < b->x1; });
        Row row{"", letters[i]->x1, y1, letters[i]->x2, y2};
        for (size_t k = i; k < end; ++k) {
            const Piece &p = *letters[k];
            if (k > i) {
                const Piece &before = *letters[k - 1];
                int gap = p.x1 - row.x2 - 1, blank = std::max({p.blank, before.blank, 1});
                size_t blanks = gap > 0 ? size_t(std::lround(double(gap) / blank)) : 0;
                if (blanks == 0 && p.call != before.call && 4 * gap >= blank && gap >= 2)
                    blanks = 1;
                row.text.append(blanks, ' ');
            }
            row.text += p.text;
            row.x2 = std::max(row.x2, p.x2);
        }
        rows.push_back(row);
        i = end;
    }
    return rows;
}

std::string joinRows(const std::vector<Row> &rows, const char *between) {
    std::string out;
    for (const Row &r : rows) {
        std::string t = trimmed(r.text);
        if (t.empty()) continue;
        if (!out.empty()) out += between;
        out += t.substr(t.find_first_not_of(' '));
    }
    return out;
}

// Each write in the order written, its letters as they stand.
std::string byWrites(const std::vector<const Piece *> &pieces, const char *between) {
    std::map<uint64_t, std::vector<const Piece *>> calls;
    for (const Piece *p : pieces) calls[p->call].push_back(p);
    std::string out;
    for (auto &[call, letters] : calls) {
        std::string t = joinRows(rowsOf(letters), " ");
        if (t.empty()) continue;
        if (!out.empty()) out += between;
        out += t;
    }
    return out;
}

void growBox(Item &item, const Piece &p) {
    item.x1 = std::min(item.x1, p.x1);
    item.y1 = std::min(item.y1, p.y1);
    item.x2 = std::max(item.x2, p.x2);
    item.y2 = std::max(item.y2, p.y2);
    item.drawn = std::max(item.drawn, p.seq);
}

// Everything standing on the screen, as the reading parts it: the body (page lines, rows of
// plain text, lines of a text block, formulas, moving texts), the labels and the prompts.
std::vector<Item> standing() {
    std::vector<Item> items;
    std::vector<const Piece *> plain;
    // Scoped texts by what they read as one: a text block's write, a label, a formula, a moving
    // text, a prompt.
    std::map<std::pair<std::string, uint64_t>, std::vector<const Piece *>> scoped;
    for (const Piece &p : m.shown) {
        if (p.line && (p.page != 0 || !p.mark)) {
            Item item = itemAt(p.text, p.x1, p.y1, p.x2, p.y2);
            item.page = p.page;
            item.drawn = p.seq;
            if (p.page == 0 && fragments(p.text)) item.part = Part::label;
            items.push_back(std::move(item));
            continue;
        }
        const TextMark *mark = p.mark.get();
        switch (roleOf(p)) {
        case TextRole::plain:
            plain.push_back(&p);
            break;
        case TextRole::text:
            scoped[{"t", uint64_t(mark->group)}].push_back(&p);
            break;
        case TextRole::label:
            if (!mark->name.empty())
                scoped[{"L" + mark->name, 0}].push_back(&p);
            else
                scoped[{"l", uint64_t(mark->group)}].push_back(&p);
            break;
        case TextRole::formula:
            if (!mark->name.empty())
                scoped[{"F" + mark->name, 0}].push_back(&p);
            else
                scoped[{"f", uint64_t(mark->group)}].push_back(&p);
            break;
        case TextRole::moving:
            scoped[{"M" + mark->name, 0}].push_back(&p);
            break;
        case TextRole::prompt:
            scoped[{"p", uint64_t(mark->group)}].push_back(&p);
            break;
        case TextRole::picture:
            break;
        }
    }
    for (const Row &row : rowsOf(plain)) {
        Item item = itemAt(row.text, row.x1, row.y1, row.x2, row.y2);
        if (fragments(row.text)) item.part = Part::label;
        items.push_back(std::move(item));
    }
    for (auto &[key, pieces] : scoped) {
        const Piece &first = *pieces.front();
        Item item = itemAt("", first.x1, first.y1, first.x2, first.y2);
        for (const Piece *p : pieces) growBox(item, *p);
        const TextMark &mark = *first.mark;
        switch (mark.role) {
        case TextRole::label:
            item.text = mark.name.empty() ? byWrites(pieces, " ") : mark.name;
            item.part = Part::label;
            item.marked = true;
            break;
        case TextRole::text:
            item.text = byWrites(pieces, "\n");
            break;
        case TextRole::formula:
            item.text = mark.name.empty() ? mark.spoken : marks.formulaWords[mark.name];
            break;
        case TextRole::moving:
            item.text = joinRows(rowsOf(pieces), "\n");
            item.moving = true;
            break;
        case TextRole::prompt:
            item.text = joinRows(rowsOf(pieces), " ");
            item.part = Part::prompt;
            break;
        case TextRole::plain: // read by geometry above
        case TextRole::picture:
            break;
        }
        if (key.first.size() > 1) item.named = key.first;
        if (!item.text.empty()) items.push_back(std::move(item));
    }
    // A label is read once while it stands, wherever its picture is carried.
    for (Item &item : items)
        if (item.part == Part::label && item.named.empty()) item.named = "l" + item.text;
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        return a.y1 != b.y1 ? a.y1 < b.y1 : a.x1 < b.x1;
    });
    return items;
}

bool readBefore(const Item &item) {
    for (const Item &r : m.read)
        if (r.text == item.text && r.x1 == item.x1 && r.y1 == item.y1) return true;
    return false;
}

void remember(const Item &item) {
    if (!item.named.empty()) {
        m.namedRead[item.named] = item.text;
        return;
    }
    if (item.page != 0) {
        m.pageRead = std::max(m.pageRead, item.page);
        return;
    }
    if (m.read.size() == kWrittenRows) m.read.pop_front();
    m.read.push_back(item);
}

void addLines(std::vector<std::string> &out, const Item &item) {
    const std::string &text = item.text;
    if (item.page != 0) { // a page's line as laid out, a blank one too
        out.push_back(text);
        return;
    }
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = trimmed(text.substr(at, end - at));
        if (!line.empty()) out.push_back(line);
        at = end + 1;
    }
}

// The labels, one line: "Labels: A, B, cancels here only".
std::string labelLine(const std::vector<const Item *> &labels) {
    std::string line;
    std::vector<std::string> said;
    for (const Item *l : labels) {
        // A label the lesson marked is one label whatever its words; a row of fragments is one
        // label a word.
        std::vector<std::string> words =
            l->marked ? std::vector<std::string>{l->text} : wordsOf(l->text);
        for (std::string &t : words) {
            t.erase(0, t.find_first_not_of(' '));
            if (std::find(said.begin(), said.end(), t) != said.end()) continue; // once a line
            said.push_back(t);
            line += (line.empty() ? "Labels: " : ", ") + t;
        }
    }
    return line;
}

// A formula or moving text cleared away is read afresh when it comes back (labels are read
// once while their picture is about, wherever it is drawn again).
void forgetCleared() {
    for (auto it = m.namedRead.begin(); it != m.namedRead.end();) {
        char kind = it->first[0];
        TextRole role = kind == 'F' ? TextRole::formula : TextRole::moving;
        std::string name = it->first.substr(1);
        bool there = (kind != 'F' && kind != 'M') ||
                     std::any_of(m.shown.begin(), m.shown.end(), [&](const Piece &p) {
                         return p.mark && p.mark->role == role && p.mark->name == name;
                     });
        it = there ? std::next(it) : m.namedRead.erase(it);
    }
}

// A page taken off the screen before any wait read it (a page that stands while a picture is
// drawn) is read at the next wait all the same.
template <class Gone> void keepUnreadPages(Gone gone) {
    int pageRead = m.pageRead;
    for (const Piece &p : m.shown) {
        if (p.page <= pageRead || !gone(p)) continue;
        Item item = itemAt(p.text, p.x1, p.y1, p.x2, p.y2);
        item.page = p.page;
        m.pageRead = std::max(m.pageRead, p.page);
        m.pendingPage = true;
        if (m.pending.empty()) m.pendingSince = 0;
        if (m.pending.size() < kPending) m.pending.push_back(std::move(item));
    }
}

void removeCentredIn(int x1, int y1, int x2, int y2) {
    auto inside = [&](const auto &p) {
        return centreInside(p.x1, p.y1, p.x2, p.y2, x1, y1, x2, y2);
    };
    keepUnreadPages(inside);
    size_t before = m.shown.size();
    m.shown.erase(std::remove_if(m.shown.begin(), m.shown.end(), inside), m.shown.end());
    m.read.erase(std::remove_if(m.read.begin(), m.read.end(), inside), m.read.end());
    if (m.shown.size() != before) {
        m.changed = true;
        forgetCleared();
    }
}

void addShown(Piece p) {
    if (m.shown.size() == kShownPieces) m.shown.pop_front();
    p.seq = m.writes;
    m.shown.push_back(std::move(p));
    m.changed = true;
}

// A named moving text or label written anew takes the place of its last steps.
void replaceNamed(const std::shared_ptr<const TextMark> &mark) {
    if (!mark || mark->name.empty() ||
        (mark->role != TextRole::moving && mark->role != TextRole::label))
        return;
    size_t before = m.shown.size();
    m.shown.erase(std::remove_if(m.shown.begin(), m.shown.end(),
                                 [&](const Piece &p) {
                                     return p.mark && p.mark != mark &&
                                            p.mark->role == mark->role &&
                                            p.mark->name == mark->name;
                                 }),
                  m.shown.end());
    if (m.shown.size() != before) m.changed = true;
}

std::shared_ptr<const TextMark> openMark() {
    return marks.open.empty() ? nullptr : marks.open.back();
}

} // namespace

ReadingScope::ReadingScope(TextRole role, std::string_view name, std::string_view spoken) {
    auto mark = std::make_shared<TextMark>();
    *mark = {role, ++marks.groups, std::string(name), std::string(spoken)};
    if (role == TextRole::formula && !name.empty()) marks.formulaWords[mark->name] = mark->spoken;
    marks.open.push_back(std::move(mark));
}

ReadingScope::~ReadingScope() {
    marks.open.pop_back();
}

void formulaNowReads(std::string_view name, std::string_view spoken) {
    marks.formulaWords[std::string(name)] = spoken;
}

void holdMovingText() {
    marks.held = true;
}

void describe(std::string_view sentence) {
    if (sentence.empty()) return;
    if (marks.described.size() == kKeptDescriptions) marks.described.erase(marks.described.begin());
    marks.described.emplace_back(sentence);
}

void transcribePage(const std::vector<std::string> &lines, int top, int lineHeight, int x1, int y1,
                    int x2, int y2) {
    removeCentredIn(x1, y1, x2, y2);
    std::vector<std::string> kept;
    for (const auto &l : lines) kept.push_back(trimmed(l));
    while (!kept.empty() && kept.back().empty()) kept.pop_back();
    ++m.pages;
    ++m.writes;
    for (size_t i = 0; i < kept.size(); ++i) {
        int y = top + int(i) * lineHeight;
        addShown({kept[i], x1, y, x2, y + lineHeight - 1, 0, m.pages, true, nullptr, m.writes});
    }
}

namespace {

void transcribeText(const std::vector<TextPiece> &letters, int blankWidth, bool background,
                    bool downwards) {
    ++m.writes;
    std::shared_ptr<const TextMark> mark = background ? nullptr : openMark();
    if (!letters.empty()) replaceNamed(mark);
    for (const auto &l : letters) {
        Piece p{l.text, l.x1, l.y1, l.x2, l.y2, blankWidth, 0, downwards, mark, m.writes};
        size_t before = m.shown.size();
        m.shown.erase(std::remove_if(m.shown.begin(), m.shown.end(),
                                     [&](const Piece &o) { return !o.line && covers(p, o); }),
                      m.shown.end());
        if (m.shown.size() != before) m.changed = true;
        if (!background) addShown(std::move(p));
    }
}

void transcribeCleared(int x1, int y1, int x2, int y2) {
    removeCentredIn(x1, y1, x2, y2);
}

void transcribeSaved(const void *picture, int x1, int y1, int x2, int y2) {
    if (m.pictures.size() >= kPictures && !m.pictures.count(picture)) m.pictures.clear();
    Picture &saved = m.pictures[picture];
    saved = {x2 - x1 + 1, y2 - y1 + 1, {}};
    for (const Piece &p : m.shown) {
        if (!centreInside(p.x1, p.y1, p.x2, p.y2, x1, y1, x2, y2)) continue;
        Piece moved = p;
        moved.x1 -= x1;
        moved.x2 -= x1;
        moved.y1 -= y1;
        moved.y2 -= y1;
        moved.page = 0; // put elsewhere, a page's line is a line like any other
        saved.pieces.push_back(moved);
    }
}

void transcribePut(const void *picture, int x, int y, int op) {
    auto found = m.pictures.find(picture);
    if (found == m.pictures.end()) return;
    ++m.writes;
    const Picture &put = found->second;
    if (op == COPYPUT || op == NOTPUT) removeCentredIn(x, y, x + put.width - 1, y + put.height - 1);
    if (op == ANDPUT) return;
    std::shared_ptr<const TextMark> mark = openMark();
    if (!put.pieces.empty()) replaceNamed(mark);
    for (Piece p : put.pieces) {
        p.x1 += x;
        p.x2 += x;
        p.y1 += y;
        p.y2 += y;
        auto same = std::find_if(m.shown.begin(), m.shown.end(), [&](const Piece &o) {
            return o.text == p.text && o.x1 == p.x1 && o.y1 == p.y1 && o.x2 == p.x2 && o.y2 == p.y2;
        });
        if (op == XORPUT && same != m.shown.end()) {
            m.shown.erase(same);
            m.changed = true;
        } else {
            if (mark) p.mark = mark;
            addShown(std::move(p));
        }
    }
}

void transcribeClear() {
    keepUnreadPages([](const Piece &) { return true; });
    if (!m.shown.empty()) m.changed = true;
    m.shown.clear();
    m.read.clear();
    m.namedRead.clear();
}

// The model hears the graphics layer's drawing from the start, in every program and test that
// can read it.
constexpr DrawingWatch kTextModel{transcribeText, transcribeCleared, transcribeSaved, transcribePut,
                                  transcribeClear};
[[maybe_unused]] const bool kWatchingDrawing = (watchDrawing(&kTextModel), true);

} // namespace

std::vector<std::string> takeReading(ReadingAt at, uint64_t nowUs, bool &newPage) {
    newPage = false;
    bool keyWait = at == ReadingAt::keyWait;
    if (at == ReadingAt::poll && m.pending.empty() && marks.described.empty() && !m.changed)
        return {};
    // What came on the screen since the last look, held with what earlier pauses saw.
    if (m.pending.empty()) m.pendingSince = nowUs;
    bool held = keyWait && std::exchange(marks.held, false);
    for (auto &d : std::exchange(marks.described, {}))
        if (m.pending.size() < kPending) m.pending.push_back(descriptionItem(d));
    std::vector<Item> prompts;
    if (std::exchange(m.changed, false) || keyWait) {
        std::vector<Item> now = standing();
        // A formula or moving text no longer on the screen is read afresh when it comes back;
        // a label only after the screen is cleared (a picture carried in XOR leaves it now and
        // then).
        for (auto it = m.namedRead.begin(); it != m.namedRead.end();) {
            bool label = it->first[0] == 'l' || it->first[0] == 'L';
            bool there = label || std::any_of(now.begin(), now.end(),
                                              [&](const Item &i) { return i.named == it->first; });
            it = there ? std::next(it) : m.namedRead.erase(it);
        }
        int pageRead = m.pageRead; // the lines of one page are all fresh together
        for (Item &item : now) {
            if (item.part == Part::prompt) {
                // A prompt drawn again is read again, unless it only blinks.
                if (item.drawn > m.lastReading && (item.text != m.lastPrompt || m.keySincePrompt)) {
                    m.lastPrompt = item.text;
                    m.keySincePrompt = false;
                    m.pending.push_back(std::move(item));
                } else {
                    prompts.push_back(std::move(item));
                }
                continue;
            }
            if (item.moving && (!keyWait || held)) continue;
            bool isFresh = !item.named.empty() ? m.namedRead.count(item.named) == 0 ||
                                                     m.namedRead[item.named] != item.text
                           : item.page != 0 ? item.page > pageRead
                                            : !readBefore(item);
            if (!isFresh) continue;
            m.pendingPage = m.pendingPage || item.page != 0;
            remember(item);
            if (m.pending.size() < kPending) m.pending.push_back(std::move(item));
        }
        m.lastReading = m.writes;
    }
    // A pause shows the screen, but what it saw is said at the next key wait, or at a poll once
    // it has stood a while: in reading order with what comes meanwhile (a page drawn after its
    // formulas or its prompt).
    if (at == ReadingAt::pause || m.pending.empty()) return {};
    // Only descriptions (a cursor moved while it blinks) are said sooner.
    bool described = std::all_of(m.pending.begin(), m.pending.end(),
                                 [](const Item &i) { return i.named == kDescription; });
    if (at == ReadingAt::poll &&
        nowUs < m.pendingSince + (described ? kSettleDescribedUs : kSettleUs))
        return {};
    std::vector<Item> all = std::exchange(m.pending, {});
    newPage = std::exchange(m.pendingPage, false);
    // A prompt standing is read again after a new page or text at a key wait.
    bool anyFresh = std::any_of(all.begin(), all.end(), [](const Item &i) {
        return i.part == Part::body && i.named != kDescription; // a new label alone is not
    });
    if (keyWait && anyFresh)
        for (Item &p : prompts) {
            if (std::any_of(all.begin(), all.end(), [&](const Item &i) {
                    return i.part == Part::prompt && i.text == p.text;
                }))
                continue;
            m.lastPrompt = p.text;
            m.keySincePrompt = false;
            all.push_back(std::move(p));
        }
    if (keyWait) m.keySincePrompt = true;
    // Pages are read whole, in the order drawn, where the topmost of them stands.
    int pageTop = INT_MAX;
    for (const Item &i : all)
        if (i.page != 0) pageTop = std::min(pageTop, i.y1);
    // What a pause saw and is gone by now (a message the next screen cleared) was shown first:
    // it is read first, in the order seen.
    std::vector<Item> standingNow = standing();
    for (Item &i : all) {
        if (i.part != Part::body || i.page != 0 || i.named == kDescription) continue;
        i.gone = std::none_of(standingNow.begin(), standingNow.end(), [&](const Item &n) {
            return n.text == i.text && n.x1 == i.x1 && n.y1 == i.y1;
        });
    }
    std::stable_sort(all.begin(), all.end(), [&](const Item &a, const Item &b) {
        auto rank = [](const Item &i) {
            return i.gone                    ? -1
                   : i.named == kDescription ? 2
                   : i.part == Part::body    ? 0
                   : i.part == Part::label   ? 1
                                             : 3;
        };
        if (rank(a) == -1 && rank(b) == -1) return false;
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (rank(a) == 2) return false;
        int ya = a.page ? pageTop : a.y1, yb = b.page ? pageTop : b.y1;
        if (ya != yb) return ya < yb;
        if (a.page != b.page) return a.page < b.page;
        return a.y1 != b.y1 ? a.y1 < b.y1 : a.x1 < b.x1;
    });
    std::vector<std::string> out;
    std::vector<const Item *> labels;
    for (const Item &item : all) {
        if (item.part == Part::label) {
            labels.push_back(&item);
            continue;
        }
        if (!labels.empty()) {
            out.push_back(labelLine(labels));
            labels.clear();
        }
        if (item.named == kDescription)
            out.push_back("[" + item.text + "]");
        else
            addLines(out, item);
    }
    if (!labels.empty()) out.push_back(labelLine(labels));
    return out;
}

std::string screenText() {
    std::vector<Item> items = standing();
    std::vector<std::string> lines;
    std::vector<const Item *> labels;
    for (const Item &item : items)
        if (item.part == Part::body) addLines(lines, item);
    for (const Item &item : items)
        if (item.part == Part::label) labels.push_back(&item);
    if (!labels.empty()) lines.push_back(labelLine(labels));
    for (const Item &item : items)
        if (item.part == Part::prompt) addLines(lines, item);
    std::string out;
    for (const auto &l : lines) out += l + "\n";
    return out;
}
