#include "files.h"

#include "runtime.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int lastError = 0;
// The file createNewFile made, until it is renamed or erased: read by a signal handler, so a
// fixed buffer and a flag set only once the name is complete.
char unfinishedName[4096];
volatile std::sig_atomic_t unfinished = 0;

void forgetUnfinished(const std::string &name) {
    if (unfinished && name == unfinishedName) unfinished = 0;
}

void traceFile(const char *what, const std::string &name, size_t bytes) {
    if (tracing())
        trace(std::string("file ") + what + " " + traceQuote(name) + " " + std::to_string(bytes));
}

bool fail(const std::string &name, int err) {
    lastError = err ? err : EIO;
    traceFile("fail", name, 0);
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
    traceFile("open", f.name, 0);
    return true;
}

bool REWRITE(FILEVAR &f) {
    if (f.fp) std::fclose(f.fp);
    f.fp = nullptr;
    if (int err = plainFileError(f.name, false)) return fail(f.name, err);
    f.fp = std::fopen(f.name.c_str(), "wb");
    if (!f.fp) return fail(f.name, errno);
    lastError = 0;
    traceFile("create", f.name, 0);
    return true;
}

bool createNewFile(FILEVAR &f) {
    if (f.fp) std::fclose(f.fp);
    f.fp = nullptr;
    if (f.name.empty() || f.name.size() >= sizeof unfinishedName) return fail(f.name, ENAMETOOLONG);
    struct stat st;
    if (::lstat(f.name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return fail(f.name, EISDIR);
        if (::unlink(f.name.c_str()) != 0) return fail(f.name, errno);
    }
    atHalt(removeUnfinishedFile); // the end of the program removes a file left unfinished
    unfinished = 0;
    std::memcpy(unfinishedName, f.name.c_str(), f.name.size() + 1);
    unfinished = 1; // before the file exists, so that no moment leaves it behind
    int fd = ::open(f.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        int err = errno;
        unfinished = 0;
        return fail(f.name, err);
    }
    f.fp = ::fdopen(fd, "wb");
    if (!f.fp) {
        int err = errno;
        ::close(fd);
        ::unlink(f.name.c_str());
        unfinished = 0;
        return fail(f.name, err);
    }
    lastError = 0;
    traceFile("create", f.name, 0);
    return true;
}

void removeUnfinishedFile() {
    if (!unfinished) return;
    unfinished = 0;
    ::unlink(unfinishedName);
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
    traceFile("read", f.name, n);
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
    traceFile("write", f.name, n);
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
    traceFile("close", f.name, 0);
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
