#include "session.h"

#include "files.h"
#include "keys.h"
#include "keyscript.h"
#include "runtime.h"
#include "watch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr const char *kHandoverVariable = "FLOXEN_HANDOVER";
constexpr size_t kLineLength = 100; // a saved session's lines, for a reader and a diff
// A replay that takes longer than this shows its progress, and Esc stops it.
constexpr auto kQuietReplay = std::chrono::milliseconds(300);
// Sessions kept in the state folder for one program: the newest go on, the oldest go.
constexpr size_t kStateSessions = 8;
constexpr uint64_t kLongestWaitMs = 999999999; // the longest <wait:MS> a key script takes

std::string keyText(const SessionKey &k) {
    if (k.isBack()) return "<back>";
    if (k.count == 2) {
        for (const NamedKey &n : namedKeys())
            if (n.extended && n.code == k.bytes[1]) return "<" + std::string(n.name) + ">";
        // A scan code no name stands for: its two bytes, as the named keys give them.
        return "<x:0:" + std::to_string(k.bytes[1]) + ">";
    }
    uint8_t c = k.bytes[0];
    if (c == '<') return "<lt>";
    if (c > 32 && c < 127) return std::string(1, char(c));
    for (const NamedKey &n : namedKeys())
        if (!n.extended && n.code == c) return "<" + std::string(n.name) + ">";
    return "<x:" + std::to_string(c) + ">";
}

} // namespace

std::string keysText(const std::vector<SessionKey> &keys) {
    std::string out, line;
    for (const SessionKey &k : keys) {
        std::string one = k.waitMs >= 0 ? "<wait:" + std::to_string(k.waitMs) + ">" : "";
        one += keyText(k);
        if (!line.empty() && line.size() + one.size() > kLineLength) {
            out += line + "\n";
            line.clear();
        }
        line += one;
    }
    if (!line.empty()) out += line + "\n";
    return out;
}

std::string sessionText(std::string_view program, std::string_view lesson,
                        const std::vector<SessionKey> &keys) {
    std::string body = lesson.empty() ? "" : "<lesson:" + std::string(lesson) + ">\n";
    body += keysText(keys);
    body = "\n" + body; // what the checksum covers: all between the two marks
    char end[32];
    std::snprintf(end, sizeof end, "<end:%08x>\n", unsigned(sessionChecksum(body)));
    return "<session:" + std::string(program) + ">" + body + end;
}

std::vector<SessionKey> withBacksTaken(const std::vector<SessionKey> &keys) {
    std::vector<SessionKey> out;
    for (const SessionKey &k : keys) {
        if (!k.isBack())
            out.push_back(k);
        else if (out.size() >= 2)
            out.pop_back();
    }
    return out;
}

std::string unsafeSessionPath(const std::string &path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) return "it is a link";
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return "it is not a plain file";
    return {};
}

bool writeWholeFile(const std::string &path, std::string_view text, std::string &error) {
    error = unsafeSessionPath(path);
    if (!error.empty()) return false;
    // A name of this run's own: runs at once each write theirs, and the rename is the one step
    // that puts a whole file in place.
    static unsigned serial = 0;
    std::string temp =
        path + "." + std::to_string(::getpid()) + "." + std::to_string(++serial) + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    outputUnfinished(temp, "saved session"); // a second stop signal removes it, not half written
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    int err = done == text.size() ? 0 : errno ? errno : EIO;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err) ::unlink(temp.c_str());
    outputFinished(temp);
    if (err) error = std::strerror(err);
    return !err;
}

std::string sessionStateFolder() {
    const char *state = std::getenv("XDG_STATE_HOME");
    // The base directory rules: a relative path is to be ignored.
    if (state && state[0] == '/') return std::string(state) + "/floxen";
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/floxen";
    return {};
}

namespace {

// Makes the state folder (and the folders above it) for this user only; false when it cannot
// be made or is no folder of its own (a link).
bool makeStateFolder(const std::string &folder, std::string &error) {
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = std::strerror(errno);
            return false;
        }
    }
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "it is not a folder";
        return false;
    }
    return true;
}

// The state sessions of `program`, newest first.
std::vector<std::pair<int64_t, std::string>> stateSessions(const std::string &program) {
    std::vector<std::pair<int64_t, std::string>> found;
    std::string folder = sessionStateFolder();
    DIR *dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir) return found;
    const std::string prefix = program + "-", suffix = ".keys";
    while (dirent *e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() <= prefix.size() + suffix.size() ||
            name.compare(0, prefix.size(), prefix) ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix))
            continue;
        std::string path = folder + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        found.push_back({int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, path});
    }
    ::closedir(dir);
    std::sort(found.rbegin(), found.rend());
    return found;
}

} // namespace

std::string newestStateSession(const std::string &program) {
    auto found = stateSessions(program);
    return found.empty() ? std::string() : found.front().second;
}

void TypedKeys::push(std::initializer_list<uint8_t> bytes) {
    if (keys_.size() > 32) return;
    Typed k;
    for (uint8_t b : bytes)
        if (k.count < 2) k.bytes[k.count++] = b;
    keys_.push_back(k);
}

void TypedKeys::arrive(Typed &k, uint64_t nowUs) const {
    if (k.waitMs >= 0) return;
    uint64_t ms = (nowUs > lastKeyUs_ ? nowUs - lastKeyUs_ : 0) / 1000 + 1;
    k.waitMs = int32_t(std::min<uint64_t>(ms, kLongestWaitMs));
    k.arrivalUs = lastKeyUs_ + uint64_t(k.waitMs) * 1000;
}

bool TypedKeys::pending(uint64_t nowUs) {
    if (keys_.empty()) return false;
    if (byte_ > 0) return true; // the rest of an extended key waits
    arrive(keys_.front(), nowUs);
    return nowUs >= keys_.front().arrivalUs;
}

uint8_t TypedKeys::take(uint64_t &nowUs) {
    Typed &k = keys_.front();
    if (byte_ == 0) {
        arrive(k, nowUs);
        nowUs = std::max(nowUs, k.arrivalUs);
        lastWaitMs_ = k.waitMs;
    }
    uint8_t b = k.bytes[byte_++];
    if (byte_ >= k.count) {
        keys_.pop_front();
        byte_ = 0;
        lastKeyUs_ = nowUs;
    }
    return b;
}

void TypedKeys::restart(uint64_t lastKeyUs) {
    keys_.clear();
    byte_ = 0;
    lastKeyUs_ = lastKeyUs;
}

namespace {

// The session layer of this run.
class Session;
void (*sessionChanged)() = nullptr; // the page's, told of every key
Session *session = nullptr;

class Session final : public Platform {
  public:
    Session(std::unique_ptr<Platform> inner, SessionSetup setup)
        : inner_(std::move(inner)), setup_(std::move(setup)) {
        replay_ = setup_.replay;
        replaying_ = !replay_.empty();
        started_ = std::chrono::steady_clock::now();
        if (setup_.keepState && setup_.statePath.empty()) chooseStatePath();
    }

    uint64_t nowUs() override { return replaying_ ? t_ : inner_->nowUs(); }

    void sleepUs(uint64_t us) override {
        if (!replaying_) return inner_->sleepUs(us);
        t_ += us;
        if ((++sleeps_ & 1023) == 0) showProgress();
    }

    void show(const FrameView &frame, bool blocking) override {
        frame_ = &frame;
        if (!replaying_) inner_->show(frame, blocking);
    }

    bool keyPending() override {
        if (replaying_) {
            if (byte_ > 0) return true;
            if (idx_ < replay_.size()) {
                const SessionKey &k = replay_[idx_];
                return k.waitMs >= 0 && t_ >= lastConsumed_ + uint64_t(k.waitMs) * 1000;
            }
            endReplay();
        }
        return inner_->keyPending();
    }

    uint8_t readKey() override {
        if (replaying_ && idx_ >= replay_.size() && byte_ == 0) endReplay();
        if (replaying_) {
            const SessionKey &k = replay_[idx_];
            if (byte_ == 0 && k.waitMs >= 0)
                t_ = std::max(t_, lastConsumed_ + uint64_t(k.waitMs) * 1000);
            uint8_t b = k.bytes[byte_++];
            if (byte_ == k.count) {
                keys_.push_back(k);
                ++idx_;
                byte_ = 0;
                lastConsumed_ = t_;
            }
            return b;
        }
        uint8_t b = inner_->readKey();
        if (partial_.count == 0) {
            partial_.waitMs = inner_->keyWaitMs();
            partial_.bytes[0] = b;
            partial_.count = 1;
            if (b == 0) return b; // an extended key: its scan code comes next
        } else {
            partial_.bytes[1] = b;
            partial_.count = 2;
        }
        keys_.push_back(partial_);
        partial_ = SessionKey();
        save();
        return b;
    }

    void tone(int hz) override {
        if (replaying_)
            hz_ = hz;
        else
            inner_->tone(hz);
    }

    int32_t keyWaitMs() override { return inner_->keyWaitMs(); }
    void resumeAt(uint64_t nowUs, uint64_t lastKeyUs) override {
        inner_->resumeAt(nowUs, lastKeyUs);
    }
    bool replayProgress(double done) override { return inner_->replayProgress(done); }
    void atTopMenu() override {
        if (!replaying_) inner_->atTopMenu();
    }

    void shutdown(int exitCode) override {
        // A run that ends while its replay runs unseen (a session that ends with a quit) shows
        // nothing of it.
        replaying_ = false;
        setTraceQuiet(false);
        save();
        // A run the program itself ended has nothing to go on with tomorrow.
        if (setup_.keepState && !endFromOutside() && exitCode >= 0)
            ::unlink(setup_.statePath.c_str());
        inner_->shutdown(exitCode);
    }

    // The keys before the last one, for Back; false when there are fewer than two.
    bool keysBeforeLast(std::vector<SessionKey> &keys) const {
        if (replaying_ || keys_.size() < 2) return false;
        keys.assign(keys_.begin(), keys_.end() - 1);
        return true;
    }
    const SessionSetup &setup() const { return setup_; }
    std::string text() const { return sessionText(setup_.program, setup_.lesson, keys_); }
    bool replaying() const { return replaying_; }

  private:
    void endReplay() {
        replaying_ = false;
        setTraceQuiet(false);
        inner_->resumeAt(t_, lastConsumed_);
        if (hz_ > 0) inner_->tone(hz_);
        if (frame_) inner_->show(*frame_, false);
        save();
    }

    // A long replay says how far it is; a person's Esc stops it, and the run starts afresh.
    void showProgress() {
        if (std::chrono::steady_clock::now() - started_ < kQuietReplay) return;
        double done = replay_.empty() ? 1.0 : double(idx_) / double(replay_.size());
        if (inner_->replayProgress(done)) return;
        std::fprintf(stderr, "%s: the replay was stopped; starting afresh\n",
                     setup_.program.c_str());
        restartWith({}, {});
    }

    void chooseStatePath() {
        std::string folder = sessionStateFolder(), error;
        if (folder.empty() || !makeStateFolder(folder, error)) {
            std::fprintf(stderr, "%s: cannot keep the session for --continue in '%s': %s\n",
                         setup_.program.c_str(), printable(folder).c_str(),
                         folder.empty() ? "no HOME" : error.c_str());
            setup_.keepState = false;
            return;
        }
        // A name of this run's own, so that two runs at once each keep theirs.
        auto now = std::chrono::system_clock::now().time_since_epoch();
        setup_.statePath =
            folder + "/" + setup_.program + "-" +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) +
            "-" + std::to_string(::getpid()) + ".keys";
        auto old = stateSessions(setup_.program);
        for (size_t i = kStateSessions - 1; i < old.size(); ++i) ::unlink(old[i].second.c_str());
    }

  public:
    [[noreturn]] void restartWith(const std::vector<SessionKey> &replay,
                                  const std::string &restKeys);

    // Writes the session where it is kept, whole, after each key.
    void save() {
        if (replaying_) return;
        if (sessionChanged) sessionChanged();
        if (setup_.saveKeysPath.empty() && !setup_.keepState) return;
        std::string text = this->text(), error;
        if (!setup_.saveKeysPath.empty() && !writeWholeFile(setup_.saveKeysPath, text, error)) {
            std::fprintf(stderr, "%s: cannot save the keys to '%s': %s\n", setup_.program.c_str(),
                         printable(setup_.saveKeysPath).c_str(), error.c_str());
            setup_.saveKeysPath.clear();
        }
        // A run that took no key has nothing to go on with.
        if (setup_.keepState && !keys_.empty() && !writeWholeFile(setup_.statePath, text, error)) {
            std::fprintf(stderr, "%s: cannot keep the session in '%s': %s\n",
                         setup_.program.c_str(), printable(setup_.statePath).c_str(),
                         error.c_str());
            setup_.keepState = false;
        }
    }

  private:
    std::unique_ptr<Platform> inner_;
    SessionSetup setup_;
    std::vector<SessionKey> replay_, keys_;
    SessionKey partial_; // the first byte of an extended key, read
    const FrameView *frame_ = nullptr;
    bool replaying_ = false;
    size_t idx_ = 0, byte_ = 0;
    uint64_t t_ = 0, lastConsumed_ = 0, sleeps_ = 0;
    int hz_ = 0;
    std::chrono::steady_clock::time_point started_;
};

// Writes `text` into a file that an exec'd program can read by its descriptor: a memory file
// where the system has them, else an unlinked file of the temporary folder.
int handoverFile(const std::string &text) {
    int fd = -1;
#ifdef __linux__
    fd = ::memfd_create("floxen-handover", 0);
#endif
    if (fd < 0) {
        char name[] = "/tmp/floxen-handover-XXXXXX";
        fd = ::mkstemp(name);
        if (fd >= 0) ::unlink(name);
    }
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += size_t(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// Keeps `fd` open across exec; its number, or -1.
int inherited(int fd) {
    if (fd < 0) return -1;
    int flags = ::fcntl(fd, F_GETFD);
    if (flags < 0 || ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) != 0) return -1;
    return fd;
}

void (*restartHook)(const std::string &, const std::string *) = nullptr; // the page's

void Session::restartWith(const std::vector<SessionKey> &replay, const std::string &restKeys) {
    if (restartHook) {
        trace("back");
        std::string text = sessionText(setup_.program, setup_.lesson, replay);
        restartHook(text, runtimeOptions().headless ? &restKeys : nullptr);
    }
#ifdef __EMSCRIPTEN__
    // A page cannot start its program again but through its own reload (the hook above).
    failRun("cannot go back in a key script of the page (a link with resume=1 takes <back>)");
#endif
    // The hand-over: what the next run replays and goes on with, and the outputs it goes on
    // writing. Lengths before texts, so that any key script's text passes.
    Handover h;
    h.replayKeys = replay.empty() ? std::string() : keysText(replay);
    h.restKeys = restKeys;
    h.statePath = setup_.keepState ? setup_.statePath : std::string();
    // The recordings, finished whole as this run ends, are gone on with by the next.
    h.recordPath = recordingPath(false);
    h.requestPath = recordingPath(true);
    // Copies of the outputs' descriptors, which the watchers' end closes on their side.
    auto kept = [](int fd) { return fd < 0 ? -1 : inherited(::fcntl(fd, F_DUPFD, 3)); };
    h.traceFd = kept(traceDescriptor());
    h.transcriptFd = kept(transcriptDescriptor());
    std::string text = "floxen-handover 1\ntrace " + std::to_string(h.traceFd) + "\ntranscript " +
                       std::to_string(h.transcriptFd) + "\n";
    for (const std::string *s :
         {&h.replayKeys, &h.restKeys, &h.statePath, &h.recordPath, &h.requestPath})
        text += std::to_string(s->size()) + "\n" + *s + "\n";
    int fd = inherited(handoverFile(text));
    if (fd < 0) failRun("cannot go back: " + std::string(std::strerror(errno)));
    trace("back");
    std::fflush(nullptr);
    ::setenv(kHandoverVariable, std::to_string(fd).c_str(), 1);
    std::vector<char *> argv;
    for (std::string &a : setup_.argv) argv.push_back(a.data());
    argv.push_back(nullptr);
    inner_->shutdown(-1);
    ::execv("/proc/self/exe", argv.data());
    failRun("cannot go back: " + std::string(std::strerror(errno)));
}

} // namespace

std::unique_ptr<Platform> sessionPlatform(std::unique_ptr<Platform> inner, SessionSetup setup) {
    auto s = std::make_unique<Session>(std::move(inner), std::move(setup));
    session = s.get();
    if (!session->setup().replay.empty()) setTraceQuiet(true);
    return s;
}

bool replayingUnseen() {
    return session && session->replaying();
}

void goBack(const std::string &restKeys) {
    std::vector<SessionKey> keys;
    if (!session || !session->keysBeforeLast(keys)) return;
    session->restartWith(keys, restKeys);
}

std::string backSession() {
    std::vector<SessionKey> keys;
    if (!session || !session->keysBeforeLast(keys)) return {};
    return sessionText(session->setup().program, session->setup().lesson, keys);
}

void onSessionChanged(void (*hook)()) {
    sessionChanged = hook;
}

void setRestartHook(void (*hook)(const std::string &, const std::string *)) {
    restartHook = hook;
}

std::string currentSession() {
    return session ? session->text() : std::string();
}

bool takeHandover(Handover &h) {
    const char *var = std::getenv(kHandoverVariable);
    if (!var) return false;
    int fd = std::atoi(var);
    ::unsetenv(kHandoverVariable);
    std::string text;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    ::close(fd);
    size_t at = 0;
    auto line = [&](std::string &out) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) return false;
        out = text.substr(at, nl - at);
        at = nl + 1;
        return true;
    };
    std::string head, trace, transcript;
    bool ok = line(head) && head == "floxen-handover 1" && line(trace) && line(transcript) &&
              std::sscanf(trace.c_str(), "trace %d", &h.traceFd) == 1 &&
              std::sscanf(transcript.c_str(), "transcript %d", &h.transcriptFd) == 1;
    for (std::string *s :
         {&h.replayKeys, &h.restKeys, &h.statePath, &h.recordPath, &h.requestPath}) {
        std::string len;
        if (!ok || !line(len)) {
            ok = false;
            break;
        }
        size_t size = std::strtoul(len.c_str(), nullptr, 10);
        if (at + size + 1 > text.size()) {
            ok = false;
            break;
        }
        *s = text.substr(at, size);
        at += size + 1;
    }
    return ok;
}
