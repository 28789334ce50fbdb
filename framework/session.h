// A run's state is its keys: each key with the wait that made it arrive on the program's clock.
// The session layer keeps them as the run goes, writes them as a key script (--save-keys, the
// state folder that --continue reads), replays a session unseen before the run goes on
// (--resume, --continue, Back) and takes a run back to where it asked for its key before last.
#pragma once

#include "keyscript.h"
#include "platform.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The keys as a key script: each key with its `<wait:MS>`, lines of about 100 characters.
std::string keysText(const std::vector<SessionKey> &keys);
// A saved session: `<session:PROGRAM>`, `<lesson:NAME>` when the run started at a lesson, the
// keys, and `<end:CHECKSUM>`, which tells a session cut short or changed.
std::string sessionText(std::string_view program, std::string_view lesson,
                        const std::vector<SessionKey> &keys);
// The keys a script's `<back>`s leave: each takes back the key before it, as Back does in a
// run; with fewer than two keys before it, it does nothing.
std::vector<SessionKey> withBacksTaken(const std::vector<SessionKey> &keys);

// Writes `text` to `path` whole or not at all: into a file of this run's own name beside it,
// then renamed into place, so that an end of the program at any moment, or another run writing
// the same name, leaves a whole file. Never through a link: a link or a folder at `path` is
// refused. False with `error` set.
bool writeWholeFile(const std::string &path, std::string_view text, std::string &error);
// Why `path` cannot take a saved session (a link, a folder), or nothing: checked before a run.
std::string unsafeSessionPath(const std::string &path);

// The folder of the sessions --continue goes on from: $XDG_STATE_HOME/floxen, else
// ~/.local/state/floxen. Empty when neither can be told.
std::string sessionStateFolder();
// The newest whole session of `program` in the state folder, or empty.
std::string newestStateSession(const std::string &program);

// The keys a person types (the window's, the page's), each given its arrival on the program's
// clock when the program first asks for a key with it next: the first whole millisecond after
// the key before it was consumed that is later than now. A key script's `<wait:MS>` with that
// MS makes it arrive at that very call and at none before, so that the saved keys replay the
// run exactly.
class TypedKeys {
  public:
    // A key typed: one byte, or 0 and a scan code. A key held down does not pile up forever.
    void push(std::initializer_list<uint8_t> bytes);
    bool empty() const { return keys_.empty(); }
    // True when a byte has arrived by `nowUs`.
    bool pending(uint64_t nowUs);
    // The next byte, which must be there; `nowUs` moves on to its key's arrival.
    uint8_t take(uint64_t &nowUs);
    // The wait of the key whose first byte was taken last, in ms after the key before it.
    int32_t lastWaitMs() const { return lastWaitMs_; }
    // After a replay: none is waiting, and the next counts from `lastKeyUs`.
    void restart(uint64_t lastKeyUs);

  private:
    struct Typed {
        uint8_t bytes[2] = {};
        uint8_t count = 0;
        int32_t waitMs = -1; // -1: not yet asked for
        uint64_t arrivalUs = 0;
    };
    void arrive(Typed &k, uint64_t nowUs) const;
    std::deque<Typed> keys_;
    size_t byte_ = 0;        // bytes of the key at the head already taken
    uint64_t lastKeyUs_ = 0; // when the last key was consumed
    int32_t lastWaitMs_ = -1;
};

struct SessionSetup {
    std::string program;            // the program's title, for the session's mark
    std::string lesson;             // the lesson the run started at, or empty
    std::vector<SessionKey> replay; // replayed unseen before the run goes on
    std::string saveKeysPath;       // --save-keys, or empty
    bool keepState = false;         // keep the session in the state folder (a window's run)
    std::string statePath;          // that file (a run taken back keeps its own), or empty
    std::vector<std::string> argv;  // the command line, for a run taken back
};
// Wraps the backend (and its watchers) so that every key is kept, and the replay comes first.
std::unique_ptr<Platform> sessionPlatform(std::unique_ptr<Platform> inner, SessionSetup setup);
// True while a replay runs unseen: nothing is traced.
bool replayingUnseen();
// Takes the run back to where it asked for the key before its last one, by starting it again
// with the keys before that one replayed unseen; `restKeys` (a key script's rest, headless)
// follow. With fewer than two keys taken, nothing happens and it returns.
void goBack(const std::string &restKeys);
// The keys before the last one, as a saved session, for the page's Back (which starts the page
// again with them); empty when there are fewer than two.
std::string backSession();
// Where a run cannot start itself again (the browser page), the backend starts it again with
// `session` replayed unseen and then, for a key script, `rest` (null for a person's run);
// the hook does not return.
void setRestartHook(void (*hook)(const std::string &session, const std::string *rest));
// `hook` runs each time the session has taken a key (the page keeps it in its storage).
void onSessionChanged(void (*hook)());
// The keys taken so far, as a saved session (for the page).
std::string currentSession();

// What a run taken back is handed by the run before it (an environment variable names it):
// the keys to replay, the key script's rest, and the outputs it goes on writing. False when
// there is none; a broken hand-over ends the run with one line.
struct Handover {
    std::string replayKeys, restKeys, statePath, recordPath, requestPath;
    int traceFd = -1, transcriptFd = -1;
};
bool takeHandover(Handover &h);
