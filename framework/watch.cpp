#include "watch.h"

#include "files.h"
#include "graph.h"
#include "recorder.h"
#include "runtime.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <utility>

namespace {

constexpr size_t kShownPieces = 4000; // texts kept on the model of the screen at most
constexpr size_t kWrittenRows = 400;  // rows remembered as written at most
// A pause this long shows the screen to the reader as a key wait does: a blinking text that is
// rubbed out again before the key is read still counts as seen.
constexpr uint64_t kPauseSeenUs = 200000;

// A text standing on the screen: a letter of a positioned text, or a whole line (a page's line,
// a text written downwards), which never joins a row with others.
struct Piece {
    std::string text;
    int x1, y1, x2, y2;
    int blank = 0; // a letter's blank width: the gap that reads as one blank
    int page = 0;  // the number of the page it is a line of, 0 for a positioned text
    bool line = false;
};

// A row of the screen as read: its text and the box around its pieces.
struct Row {
    std::string text;
    int x1, y1, x2, y2;
    int page = 0;
};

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

// The texts a saved picture holds, their boxes from its corner.
struct Picture {
    int width, height;
    std::vector<Piece> pieces;
};
constexpr size_t kPictures = 256; // pictures remembered at most

// A recording in progress, if any, and its file.
struct Recording {
    std::unique_ptr<GifRecorder> gif;
    std::string path;
};

// Everything the watchers hold: one set per program run.
struct Watchers {
    std::string program;
    Platform *backend = nullptr;      // the clock the recordings follow
    const FrameView *frame = nullptr; // the frame the layer last handed to show
    Recording record;                 // --record's, from the first frame to the end of the run
    Recording onRequest; // one started and stopped on request (the window's F10), beside it
    std::FILE *transcript = nullptr; // --transcript, while it can be written
    std::string transcriptPath;
    bool transcriptStarted = false;           // something written: the next page needs a blank line
    std::deque<Piece> shown;                  // the texts on the screen now, oldest first
    bool changed = false;                     // the texts on the screen changed since the last wait
    int pages = 0;                            // pages drawn so far: each page's number
    int pageWritten = 0;                      // the last page whose lines were written
    std::deque<Row> written;                  // rows written and not cleared since
    std::vector<std::string> news;            // rows newly on the screen, for the live region
    std::map<const void *, Picture> pictures; // saved pictures by their memory, with their texts
};
Watchers w; // the watchers of this run

void recordingFailed(Recording &r, const std::string &why) {
    bool nothing = why == GifRecorder::kNothingShown;
    std::fprintf(stderr, "%s: recording '%s'%s %s\n", w.program.c_str(), printable(r.path).c_str(),
                 nothing ? ":" : " stopped:", why.c_str());
    r.gif.reset();
}

// The recording `r` is shown the frame as the clock is about to reach `untilUs` (0: now).
void see(Recording &r, uint64_t untilUs) {
    if (!r.gif || !w.frame || !w.backend) return;
    uint64_t now = w.backend->nowUs();
    r.gif->see(*w.frame, now, untilUs == 0 ? now : untilUs);
    if (!r.gif->active()) recordingFailed(r, r.gif->takeError());
}

void see(uint64_t untilUs) {
    see(w.record, untilUs);
    see(w.onRequest, untilUs);
}

void transcriptFailed() {
    std::fprintf(stderr, "%s: transcript '%s' stopped: %s\n", w.program.c_str(),
                 printable(w.transcriptPath).c_str(), std::strerror(errno));
    std::fclose(w.transcript);
    w.transcript = nullptr;
}

void writeLine(const std::string &line) {
    if (!w.transcript) return;
    if (std::fputs(line.c_str(), w.transcript) < 0 || std::fputc('\n', w.transcript) < 0)
        transcriptFailed();
}

std::string trimmed(const std::string &s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

void finishRecording(Recording &r, std::string &error) {
    if (!r.gif) return;
    uint64_t now = w.backend ? w.backend->nowUs() : 0;
    r.gif->finish(w.frame, now, error);
    r.gif.reset();
}

// Starts a recording into `r`; false with `error` set when it cannot.
bool startRecording(Recording &r, const std::string &path, std::string &error) {
    auto gif = std::make_unique<GifRecorder>();
    if (!gif->open(path, error)) return false;
    r.gif = std::move(gif);
    r.path = path;
    see(r, UINT64_MAX); // the picture shown now is the first frame, whatever comes next
    return true;
}

// The texts on the screen as a reader goes through them: rows top to bottom, a page's lines as
// they are, letters of one row joined left to right, a gap of a blank's width or
// more read as blanks.
std::vector<Row> screenRows() {
    std::vector<Row> rows;
    std::vector<const Piece *> letters;
    for (const auto &p : w.shown) {
        if (p.line)
            rows.push_back({p.text, p.x1, p.y1, p.x2, p.y2, p.page});
        else
            letters.push_back(&p);
    }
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
                int gap = p.x1 - row.x2 - 1, blank = std::max({p.blank, letters[k - 1]->blank, 1});
                if (gap > 0) row.text.append(size_t(std::lround(double(gap) / blank)), ' ');
            }
            row.text += p.text;
            row.x2 = std::max(row.x2, p.x2);
        }
        rows.push_back(row);
        i = end;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.y1 != b.y1 ? a.y1 < b.y1 : a.x1 < b.x1;
    });
    return rows;
}

bool writtenBefore(const Row &row) {
    for (const auto &r : w.written)
        if (r.text == row.text && r.x1 == row.x1 && r.y1 == row.y1) return true;
    return false;
}

// The program waits for a key, or pauses: what stands on the screen now has been shown. The
// transcript and the live region get the rows not shown before; when a new page is among them,
// a blank line comes first.
void screenShown() {
    if (!w.changed) return;
    w.changed = false;
    std::vector<Row> fresh;
    bool newPage = false;
    for (Row &row : screenRows()) {
        if (row.page != 0 ? row.page <= w.pageWritten : writtenBefore(row)) continue;
        newPage = newPage || row.page != 0;
        fresh.push_back(std::move(row));
    }
    if (newPage && w.transcriptStarted) writeLine("");
    for (Row &row : fresh) {
        w.pageWritten = std::max(w.pageWritten, row.page);
        writeLine(row.text);
        w.transcriptStarted = true;
        if (w.news.size() == kWrittenRows) w.news.erase(w.news.begin());
        w.news.push_back(row.text);
        if (row.page != 0) continue;
        if (w.written.size() == kWrittenRows) w.written.pop_front();
        w.written.push_back(std::move(row));
    }
}

void removeCentredIn(int x1, int y1, int x2, int y2) {
    auto inside = [&](const auto &p) {
        return centreInside(p.x1, p.y1, p.x2, p.y2, x1, y1, x2, y2);
    };
    size_t before = w.shown.size();
    w.shown.erase(std::remove_if(w.shown.begin(), w.shown.end(), inside), w.shown.end());
    w.written.erase(std::remove_if(w.written.begin(), w.written.end(), inside), w.written.end());
    if (w.shown.size() != before) w.changed = true;
}

void addShown(Piece p) {
    if (w.shown.size() == kShownPieces) w.shown.pop_front();
    w.shown.push_back(std::move(p));
    w.changed = true;
}

class Watched final : public Platform {
  public:
    explicit Watched(std::unique_ptr<Platform> backend) : backend_(std::move(backend)) {
        w.backend = backend_.get();
    }
    uint64_t nowUs() override { return backend_->nowUs(); }
    void sleepUs(uint64_t us) override {
        if (us >= kPauseSeenUs) screenShown();
        see(backend_->nowUs() + us);
        backend_->sleepUs(us);
    }
    void show(const FrameView &frame, bool blocking) override {
        w.frame = &frame;
        backend_->show(frame, blocking);
        see(0);
    }
    bool keyPending() override { return backend_->keyPending(); }
    uint8_t readKey() override {
        see(UINT64_MAX); // the picture stands while the program waits
        screenShown();
        return backend_->readKey();
    }
    void tone(int hz) override { backend_->tone(hz); }
    void atTopMenu() override { backend_->atTopMenu(); }
    void shutdown(int exitCode) override {
        backend_->shutdown(exitCode);
        std::string error;
        for (Recording *r : {&w.onRequest, &w.record}) {
            finishRecording(*r, error);
            if (!error.empty()) recordingFailed(*r, error);
        }
        if (w.transcript && std::fclose(w.transcript) != 0) {
            std::fprintf(stderr, "%s: transcript '%s' could not be written: %s\n",
                         w.program.c_str(), printable(w.transcriptPath).c_str(),
                         std::strerror(errno));
        }
        w.transcript = nullptr;
    }

  private:
    std::unique_ptr<Platform> backend_;
};

} // namespace

void startWatching(const Options &options, const char *program) {
    w.program = program;
    std::string error;
    if (!options.recordPath.empty() && !startRecording(w.record, options.recordPath, error))
        std::fprintf(stderr, "%s: cannot record to '%s': %s\n", program,
                     printable(options.recordPath).c_str(), error.c_str());
    if (!options.transcriptPath.empty()) {
        w.transcriptPath = options.transcriptPath;
        w.transcript = openOutput(options.transcriptPath, true, error);
        if (w.transcript)
            std::setvbuf(w.transcript, nullptr, _IOLBF, 0);
        else
            std::fprintf(stderr, "%s: cannot write transcript '%s': %s\n", program,
                         printable(options.transcriptPath).c_str(), error.c_str());
    }
}

std::unique_ptr<Platform> watchPlatform(std::unique_ptr<Platform> backend) {
    return std::make_unique<Watched>(std::move(backend));
}

bool recording() {
    return w.onRequest.gif != nullptr;
}

bool startRecording(const std::string &path, std::string &error) {
    if (w.onRequest.gif) {
        error = "a recording is already running";
        return false;
    }
    return startRecording(w.onRequest, path, error);
}

bool stopRecording(std::string &error) {
    if (!w.onRequest.gif) {
        error = "no recording is running";
        return false;
    }
    finishRecording(w.onRequest, error);
    return error.empty();
}

namespace {

void transcribeText(const std::vector<TextPiece> &letters, int blankWidth, bool background,
                    bool downwards) {
    for (const auto &l : letters) {
        Piece p{l.text, l.x1, l.y1, l.x2, l.y2, blankWidth, 0, downwards};
        size_t before = w.shown.size();
        w.shown.erase(std::remove_if(w.shown.begin(), w.shown.end(),
                                     [&](const Piece &o) { return !o.line && covers(p, o); }),
                      w.shown.end());
        if (w.shown.size() != before) w.changed = true;
        if (!background) addShown(std::move(p));
    }
}

void transcribeCleared(int x1, int y1, int x2, int y2) {
    removeCentredIn(x1, y1, x2, y2);
}

void transcribeSaved(const void *picture, int x1, int y1, int x2, int y2) {
    if (w.pictures.size() >= kPictures && !w.pictures.count(picture)) w.pictures.clear();
    Picture &saved = w.pictures[picture];
    saved = {x2 - x1 + 1, y2 - y1 + 1, {}};
    for (const Piece &p : w.shown) {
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
    auto found = w.pictures.find(picture);
    if (found == w.pictures.end()) return;
    const Picture &put = found->second;
    if (op == COPYPUT || op == NOTPUT) removeCentredIn(x, y, x + put.width - 1, y + put.height - 1);
    if (op == ANDPUT) return;
    for (Piece p : put.pieces) {
        p.x1 += x;
        p.x2 += x;
        p.y1 += y;
        p.y2 += y;
        auto same = std::find_if(w.shown.begin(), w.shown.end(), [&](const Piece &o) {
            return o.text == p.text && o.x1 == p.x1 && o.y1 == p.y1 && o.x2 == p.x2 && o.y2 == p.y2;
        });
        if (op == XORPUT && same != w.shown.end()) {
            w.shown.erase(same);
            w.changed = true;
        } else {
            addShown(std::move(p));
        }
    }
}

void transcribeClear() {
    if (!w.shown.empty()) w.changed = true;
    w.shown.clear();
    w.written.clear();
}

// The text model hears the graphics layer's drawing from the start, in every program and test
// that can read it.
constexpr DrawingWatch kTextModel{transcribeText, transcribeCleared, transcribeSaved, transcribePut,
                                  transcribeClear};
[[maybe_unused]] const bool kWatchingDrawing = (watchDrawing(&kTextModel), true);

} // namespace

void transcribePage(const std::vector<std::string> &lines, int top, int lineHeight, int x1, int y1,
                    int x2, int y2) {
    removeCentredIn(x1, y1, x2, y2);
    std::vector<std::string> kept;
    for (const auto &l : lines) kept.push_back(trimmed(l));
    while (!kept.empty() && kept.back().empty()) kept.pop_back();
    ++w.pages;
    for (size_t i = 0; i < kept.size(); ++i) {
        int y = top + int(i) * lineHeight;
        addShown({kept[i], x1, y, x2, y + lineHeight - 1, 0, w.pages, true});
    }
}

std::string screenText() {
    std::string out;
    for (const Row &row : screenRows()) out += row.text + "\n";
    return out;
}

std::vector<std::string> takeNewScreenText() {
    return std::exchange(w.news, {});
}
