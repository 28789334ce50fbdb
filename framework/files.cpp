#include "files.h"

#include "runtime.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
// only once its name is complete.
struct UnfinishedOutput {
    char name[4096];
    volatile std::sig_atomic_t inUse = 0;
};
UnfinishedOutput unfinishedOutputs[4];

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
    f.name = name;
}

bool RESET(FILEVAR &f) {
    if (f.fp) std::fclose(f.fp);
    f.fp = nullptr;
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
    lastError = 0;
    traceFileEvent("create", f.name, 0);
    return true;
}

namespace {

// Clears the way for a new file at `name`: true when nothing is there, or what is there is a
// link, a hard link or a file left by a run that ended without removing it, now removed. A file
// another run is writing (it holds a lock on it) is left alone: false, and `busy` set. A folder:
// false with EISDIR.
bool clearTemporaryName(const std::string &name, bool &busy, int &err) {
    busy = false;
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) return true;
    if (S_ISDIR(st.st_mode)) {
        err = EISDIR;
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            busy = true;
            return false;
        }
        if (fd >= 0) ::close(fd);
    }
    if (::unlink(name.c_str()) == 0 || errno == ENOENT) return true;
    err = errno;
    return false;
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
        ::lstat(name.c_str(), &there) != 0 || mine.st_ino != there.st_ino ||
        mine.st_dev != there.st_dev) {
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
    unfinished = 0;
    releaseLock();
    std::memcpy(unfinishedName, f.name.c_str(), f.name.size() + 1);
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

std::FILE *openOutput(const std::string &path, bool dashIsStandardOutput, std::string &error) {
    int fd = -1;
    if (dashIsStandardOutput && path == "-") {
        fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    } else {
        // O_NONBLOCK only for the open, so that a FIFO without a reader is refused, not waited on.
        fd = ::open(path.c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd >= 0) {
            int flags = ::fcntl(fd, F_GETFL);
            if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
    }
    std::FILE *f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f) {
        int err = errno;
        error = err == ELOOP ? "it is a link" : std::strerror(err);
        // /dev/stdout and a shell's >(...) are links too: say what to give instead.
        if (err == ELOOP && dashIsStandardOutput) error += " ('-' is standard output)";
        if (fd >= 0) ::close(fd);
    }
    return f;
}

bool isPlainFile(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void outputUnfinished(const std::string &path) {
    if (path.size() >= sizeof unfinishedOutputs[0].name) return;
    for (auto &o : unfinishedOutputs) {
        if (o.inUse) continue;
        std::memcpy(o.name, path.c_str(), path.size() + 1);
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
    int err = errno;
    if (ok) ok = ::fsync(fileno(f.fp)) == 0 || errno == EINVAL || errno == EROFS;
    if (std::fclose(f.fp) != 0 && ok) {
        ok = false;
        err = errno;
    }
    f.fp = nullptr;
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
    // rename replaces the entry `to` itself: a link of that name is replaced, never followed.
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
