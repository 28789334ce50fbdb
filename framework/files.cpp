#include "files.h"

#include "runtime.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int lastError = 0;
// The file createNewFile made, until it is renamed or erased: read by a signal handler, so a
// fixed buffer and a flag set only once the name is complete.
char unfinishedName[4096];
volatile std::sig_atomic_t unfinished = 0;
// A second descriptor of that file, holding its lock until it is renamed or erased, so that no
// other run takes it for one left behind while it is closed and not yet in place.
int unfinishedLock = -1;

void releaseLock() {
    if (unfinishedLock >= 0) ::close(unfinishedLock);
    unfinishedLock = -1;
}

// The outputs outputUnfinished names, for a signal handler: fixed buffers, each marked in use
// only once its name is complete; `said` is how a message names it ("recording 'r.gif'").
struct UnfinishedOutput {
    char name[4096];
    char said[512];
    volatile std::sig_atomic_t inUse = 0;
};
UnfinishedOutput unfinishedOutputs[4];
// How a message names the file createNewFile made ("file 'FLOXENFILE.TMP'").
char unfinishedSaid[512];

// A file by its device and inode.
struct FileId {
    dev_t device;
    ino_t inode;
};
// The files this run's open outputs write, and the files it read that no output may write (the
// key script): a new output on one of them would share it.
std::vector<FileId> heldFiles;
// Which of the standard streams were closed when the program started (now on /dev/null).
bool closedAtStart[3] = {};

bool isHeld(const struct stat &st) {
    return std::any_of(heldFiles.begin(), heldFiles.end(), [&](const FileId &f) {
        return f.device == st.st_dev && f.inode == st.st_ino;
    });
}

void hold(const struct stat &st) {
    heldFiles.push_back({st.st_dev, st.st_ino});
}

void release(const FileId &id) {
    for (auto f = heldFiles.begin(); f != heldFiles.end(); ++f) {
        if (f->device != id.device || f->inode != id.inode) continue;
        heldFiles.erase(f);
        return;
    }
}

// Copies `text` into `buf` (of `size`) at `at`, cut short to fit; the new end. Safe in a signal
// handler.
size_t append(char *buf, size_t size, size_t at, const char *text) {
    while (*text && at + 1 < size) buf[at++] = *text++;
    buf[at < size ? at : size - 1] = 0;
    return at;
}

// An output's descriptor under the standard library's stream: writes that a signal interrupts
// go on, and a descriptor that is non-blocking (a standard output some launchers leave so) is
// waited on until its reader takes more, so that every output is written at its reader's pace.
struct OutputCookie {
    int fd;
    FileId id;
    bool held;
};

ssize_t writeOutput(void *cookie, const char *buf, size_t size) {
    int fd = static_cast<OutputCookie *>(cookie)->fd;
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, buf + done, size - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) break;
        } else {
            if (n == 0) errno = ENOSPC;
            break;
        }
    }
    return ssize_t(done); // short: the stream keeps errno as the reason
}

int closeOutput(void *cookie) {
    auto *c = static_cast<OutputCookie *>(cookie);
    if (c->held) release(c->id);
    int result = ::close(c->fd);
    delete c;
    return result;
}

// `fd`, open on an output, as a stream written in whole (see OutputCookie); the descriptor is
// closed with it. Null when no stream can be made (the descriptor is closed then).
std::FILE *outputStream(int fd, const struct stat &st) {
    bool held = !S_ISCHR(st.st_mode);
    auto *c = new OutputCookie{fd, {st.st_dev, st.st_ino}, held};
    cookie_io_functions_t io{nullptr, writeOutput, nullptr, closeOutput};
    std::FILE *f = ::fopencookie(c, "w", io);
    if (!f) {
        int err = errno;
        ::close(fd);
        delete c;
        errno = err;
        return nullptr;
    }
    if (held) hold(st);
    return f;
}

void forgetUnfinished(const std::string &name) {
    if (!unfinished || name != unfinishedName) return;
    unfinished = 0;
    releaseLock();
}

void traceFileEvent(const char *what, const std::string &name, size_t bytes) {
    if (tracing())
        trace(std::string("file ") + what + " " + traceQuote(name) + " " + std::to_string(bytes));
}

bool fail(const std::string &name, int err) {
    lastError = err ? err : EIO;
    traceFileEvent("fail", name, 0);
    return false;
}

// 0 when `name` is a plain file, or is absent and need not exist; else the error to report.
int plainFileError(const std::string &name, bool mustExist) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return mustExist ? errno : 0;
    return S_ISREG(st.st_mode) ? 0 : EISDIR;
}

} // namespace

void ASSIGN(FILEVAR &f, const std::string &name) {
    if (f.fp) std::fclose(f.fp);
    f.fp = nullptr;
    f.writing = false;
    f.name = name;
}

bool RESET(FILEVAR &f) {
    if (f.fp) std::fclose(f.fp);
    f.fp = nullptr;
    f.writing = false;
    // Only plain files are opened: a directory of that name is not a file to read, and a link
    // planted under the name is not followed (ELOOP).
    if (int err = plainFileError(f.name, true)) return fail(f.name, err);
    int fd = ::open(f.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(f.name, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(f.name, EISDIR);
    }
    f.fp = ::fdopen(fd, "rb");
    if (!f.fp) {
        int err = errno;
        ::close(fd);
        return fail(f.name, err);
    }
    lastError = 0;
    traceFileEvent("open", f.name, 0);
    return true;
}

bool REWRITE(FILEVAR &f) {
    if (f.fp) std::fclose(f.fp);
    f.fp = nullptr;
    if (int err = plainFileError(f.name, false)) return fail(f.name, err);
    f.fp = std::fopen(f.name.c_str(), "wb");
    if (!f.fp) return fail(f.name, errno);
    f.writing = true;
    lastError = 0;
    traceFileEvent("create", f.name, 0);
    return true;
}

namespace {

// Clears the way for a new file at `name`: true when nothing is there, or what is there is a
// link, a hard link or a file left by a run that ended without removing it, now removed. A file
// another run is writing (it holds a lock on it) or an output of this run is left alone: false,
// and `busy` set. A folder: false with EISDIR.
bool clearTemporaryName(const std::string &name, bool &busy, int &err) {
    busy = false;
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) return true;
    if (S_ISDIR(st.st_mode)) {
        err = EISDIR;
        return false;
    }
    if (isHeld(st)) {
        busy = true;
        return false;
    }
    int fd = -1;
    if (S_ISREG(st.st_mode)) {
        // The lock is held until the file is gone, and the name must still lead to the file
        // locked: a run that has just made a file of that name and not yet locked it waits for
        // this lock, then finds its file gone and takes another name.
        fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno != EACCES) {
            // Gone meanwhile (renamed into place): another run may make a new one there now.
            busy = errno == ENOENT || errno == ELOOP;
            err = errno;
            return false;
        }
        // One that cannot even be read is no run's file being written: it is removed.
        struct stat locked, there;
        if (fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &locked) != 0 ||
                        ::lstat(name.c_str(), &there) != 0 || !sameFile(locked, there))) {
            ::close(fd);
            busy = true;
            return false;
        }
    }
    bool gone = ::unlink(name.c_str()) == 0 || errno == ENOENT;
    err = errno;
    if (fd >= 0) ::close(fd);
    return gone;
}

// Removes what runs that ended left under the numbered names of `base` (NAME.1, NAME.2 ...,
// however many), as clearTemporaryName does; what another run is writing stays.
void clearStaleNumberedNames(const std::string &base, const std::string &mine) {
    size_t slash = base.rfind('/');
    std::string folder = slash == std::string::npos ? "." : base.substr(0, slash + 1);
    std::string prefix = (slash == std::string::npos ? base : base.substr(slash + 1)) + ".";
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent *e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) continue;
        if (n.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        std::string path = slash == std::string::npos ? n : folder + n;
        if (path != mine) stale.push_back(path);
    }
    ::closedir(dir);
    for (const std::string &path : stale) {
        bool busy = false;
        int err = 0;
        clearTemporaryName(path, busy, err);
    }
}

// Opens `fd` on a new file of `name` made here, locked so that another run knows it is being
// written; -1 when the name was taken meanwhile (`busy`) or cannot be made (`err`).
int createLocked(const std::string &name, bool &busy, int &err) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        busy = errno == EEXIST;
        err = errno;
        return -1;
    }
    // Another run may have taken this file for a stale one between its making and the lock:
    // then the name no longer leads to it, and the next name is tried.
    struct stat mine, there;
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &mine) != 0 ||
        ::lstat(name.c_str(), &there) != 0 || !sameFile(mine, there)) {
        ::close(fd);
        busy = true;
        return -1;
    }
    return fd;
}

} // namespace

bool createNewFile(FILEVAR &f) {
    if (f.fp) std::fclose(f.fp);
    f.fp = nullptr;
    const std::string base = f.name;
    if (base.empty() || base.size() + 4 >= sizeof unfinishedName) return fail(base, ENAMETOOLONG);
    atHalt(removeUnfinishedFile); // the end of the program removes a file left unfinished
    // Runs at once in one folder each write a name of their own: the name itself, else the
    // first of NAME.1, NAME.2 ... that no other run is writing.
    constexpr int kNames = 100;
    int fd = -1, err = EEXIST;
    for (int i = 0; fd < 0 && i < kNames; ++i) {
        f.name = i == 0 ? base : base + "." + std::to_string(i);
        bool busy = false;
        if (clearTemporaryName(f.name, busy, err)) fd = createLocked(f.name, busy, err);
        if (fd < 0 && !busy) return fail(f.name, err);
    }
    if (fd < 0) return fail(base, err);
    // While the lock of a file made before is still held, so that it is not taken for stale.
    clearStaleNumberedNames(base, f.name);
    unfinished = 0;
    releaseLock();
    std::memcpy(unfinishedName, f.name.c_str(), f.name.size() + 1);
    append(unfinishedSaid, sizeof unfinishedSaid, 0, ("file '" + printable(f.name) + "'").c_str());
    unfinishedLock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    unfinished = 1;
    f.fp = ::fdopen(fd, "wb");
    if (!f.fp) {
        err = errno;
        ::close(fd);
        ::unlink(f.name.c_str());
        unfinished = 0;
        releaseLock();
        return fail(f.name, err);
    }
    f.writing = true;
    lastError = 0;
    traceFileEvent("create", f.name, 0);
    return true;
}

void removeUnfinishedFile() {
    if (!unfinished) return;
    unfinished = 0;
    ::unlink(unfinishedName);
    releaseLock();
}

void keepStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor: this one.
        int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        closedAtStart[fd] = true;
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

bool standardOutputClosed() {
    return closedAtStart[1];
}

void keepFromOutputs(int fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !isHeld(st)) hold(st);
}

std::FILE *openOutput(const std::string &path, bool dashIsStandardOutput, std::string &error,
                      OutputFile *opened) {
    int fd = -1;
    struct stat st {};
    if (dashIsStandardOutput && path == "-") {
        if (closedAtStart[1]) {
            error = "standard output is closed";
            return nullptr;
        }
        fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    } else {
        // The folder is opened first and the name taken in it, never through a link at the
        // name itself; the file is emptied only once it is known to be no other output's.
        // O_NONBLOCK only for the open, so that a FIFO without a reader is refused, not waited
        // on.
        size_t slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fd = ::openat(dir, leaf.empty() ? "." : leaf.c_str(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
            int err = errno;
            ::close(dir);
            errno = err;
        }
    }
    int err = errno;
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
        err = errno;
        ::close(fd);
        fd = -1;
    } else if (fd >= 0 && isHeld(st)) {
        ::close(fd);
        error = "it is the file of another output";
        return nullptr;
    }
    if (fd >= 0 && !(dashIsStandardOutput && path == "-")) {
        int flags = ::fcntl(fd, F_GETFL);
        if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
            err = errno;
            ::close(fd);
            fd = -1;
        }
    }
    std::FILE *f = fd >= 0 ? outputStream(fd, st) : nullptr;
    if (!f) {
        if (fd >= 0) err = errno;
        error = err == ELOOP   ? "it is a link"
                : err == ENXIO ? "no program reads it"
                               : std::strerror(err);
        // /dev/stdout and a shell's >(...) are links too: say what to give instead.
        if (err == ELOOP && dashIsStandardOutput) error += " ('-' is standard output)";
        return nullptr;
    }
    if (opened) {
        opened->descriptor = fd;
        opened->plain = S_ISREG(st.st_mode);
    }
    return f;
}

void outputUnfinished(const std::string &path, const char *what) {
    if (path.size() >= sizeof unfinishedOutputs[0].name) return;
    for (auto &o : unfinishedOutputs) {
        if (o.inUse) continue;
        std::memcpy(o.name, path.c_str(), path.size() + 1);
        std::string said = std::string(what) + " '" + printable(path) + "'";
        append(o.said, sizeof o.said, 0, said.c_str());
        o.inUse = 1;
        return;
    }
}

void outputFinished(const std::string &path) {
    for (auto &o : unfinishedOutputs)
        if (o.inUse && path == o.name) o.inUse = 0;
}

void removeUnfinishedOutputs() {
    for (auto &o : unfinishedOutputs) {
        if (!o.inUse) continue;
        o.inUse = 0;
        ::unlink(o.name);
    }
}

size_t removeUnfinishedFiles(char *said, size_t size, size_t at) {
    auto removed = [&](const char *what) {
        at = append(said, size, at, "; the unfinished ");
        at = append(said, size, at, what);
        at = append(said, size, at, " is removed");
    };
    if (unfinished) {
        unfinished = 0;
        if (::unlink(unfinishedName) == 0) removed(unfinishedSaid);
        releaseLock();
    }
    for (auto &o : unfinishedOutputs) {
        if (!o.inUse) continue;
        o.inUse = 0;
        if (::unlink(o.name) == 0) removed(o.said);
    }
    return at;
}

size_t BLOCKREAD(FILEVAR &f, void *buffer, size_t count) {
    if (!f.fp) {
        fail(f.name, EBADF);
        return 0;
    }
    size_t n = std::fread(buffer, 1, count, f.fp);
    if (std::ferror(f.fp)) {
        fail(f.name, errno);
        return n;
    }
    lastError = 0;
    traceFileEvent("read", f.name, n);
    return n;
}

size_t BLOCKWRITE(FILEVAR &f, const void *buffer, size_t count) {
    if (!f.fp) {
        fail(f.name, EBADF);
        return 0;
    }
    size_t n = std::fwrite(buffer, 1, count, f.fp);
    if (n != count) {
        fail(f.name, errno ? errno : ENOSPC);
        return n;
    }
    lastError = 0;
    traceFileEvent("write", f.name, n);
    return n;
}

bool CLOSE(FILEVAR &f) {
    if (!f.fp) return fail(f.name, EBADF);
    bool ok = std::fflush(f.fp) == 0;
    int err = ok ? 0 : errno;
    // Only what was written goes to the disk: a file read has nothing to push.
    if (ok && f.writing && ::fsync(fileno(f.fp)) != 0 && errno != EINVAL && errno != EROFS) {
        ok = false;
        err = errno;
    }
    if (std::fclose(f.fp) != 0 && ok) {
        ok = false;
        err = errno;
    }
    f.fp = nullptr;
    f.writing = false;
    if (!ok) return fail(f.name, err);
    lastError = 0;
    traceFileEvent("close", f.name, 0);
    return true;
}

long FILESIZE(FILEVAR &f) {
    if (!f.fp) return -1;
    struct stat st;
    if (::fstat(fileno(f.fp), &st) != 0) return -1;
    return long(st.st_size);
}

bool RENAMEFILE(const std::string &from, const std::string &to) {
    // rename replaces the entry `to` itself: a link of that name is replaced, never followed;
    // an output of this run keeps its name.
    struct stat there;
    if (::lstat(to.c_str(), &there) == 0 && isHeld(there)) return fail(to, EBUSY);
    if (std::rename(from.c_str(), to.c_str()) != 0) return fail(to, errno);
    forgetUnfinished(from);
    lastError = 0;
    return true;
}

bool ERASEFILE(const std::string &name) {
    if (std::remove(name.c_str()) != 0) return fail(name, errno);
    forgetUnfinished(name);
    lastError = 0;
    return true;
}

int IORESULT() {
    int r = lastError;
    lastError = 0;
    return r;
}
