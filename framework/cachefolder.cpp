#include "cachefolder.h"

#include "runtime.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string homeFolder() {
    const char *home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd *pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

bool sameFolder(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Makes `path` as a private folder when it is missing; true when it exists afterwards.
bool makeFolder(const std::string &path, std::string &why) {
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
    why = "cannot make '" + printable(path) + "': " + std::strerror(errno);
    return false;
}

} // namespace

CacheFolderChoice chooseCacheFolder() {
    CacheFolderChoice choice;
    std::string home = homeFolder();
    if (home.empty() || !sameFolder(".", home)) return choice;

    // The base is the user's own setting (a link there is the user's choice); relative values of
    // XDG_CACHE_HOME are to be ignored.
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    std::string base = xdg && xdg[0] == '/' ? std::string(xdg) : home + "/.cache";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string folder = base + "/floxen";
    std::string why;
    if (!makeFolder(base, why) || !makeFolder(folder, why)) {
        choice.refusal = why + "; the image cache stays in the current directory";
        return choice;
    }
    // Ours only when it is a real folder of this user: a link or someone else's folder planted
    // here would send the file elsewhere.
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        bool link = ::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        choice.refusal = "not using '" + printable(folder) +
                         "': " + (link ? "it is a link" : "it is not a folder of this user") +
                         "; the image cache stays in the current directory";
        return choice;
    }
    choice.folder = folder + "/";
    return choice;
}
