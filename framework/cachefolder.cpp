#include "cachefolder.h"

#include "files.h"
#include "runtime.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string homeFolder() {
    const char *home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd *pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

bool sameFolder(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sameFile(sa, sb);
}

// Makes `path` as a private folder when it is missing; true when it exists afterwards.
bool makeFolder(const std::string &path, std::string &why) {
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
    why = "cannot make '" + printable(path) + "': " + std::strerror(errno);
    return false;
}

// The base of the user's cache folders, from the home folder; "" when the current directory is
// not the home folder (then the file stays in the current directory).
std::string cacheBase() {
    std::string home = homeFolder();
    if (home.empty() || !sameFolder(".", home)) return "";
    // The base is the user's own setting (a link there is the user's choice); relative values of
    // XDG_CACHE_HOME are to be ignored.
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    std::string base = xdg && xdg[0] == '/' ? std::string(xdg) : home + "/.cache";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

// The program's image cache file and its temporary name, once the program has said them.
const char *cacheFile = nullptr;
const char *cacheTemp = nullptr;

} // namespace

void setCacheFileNames(const char *file, const char *temp) {
    cacheFile = file;
    cacheTemp = temp;
}

bool namesCacheFile(const std::string &path) {
    if (!cacheFile || !cacheTemp || path.empty()) return false;
    std::vector<std::string> folders = {"."};
    std::string base = cacheBase();
    if (!base.empty()) folders.push_back(base + "/floxen");
    size_t slash = path.rfind('/');
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string temp = cacheTemp;
    bool named =
        leaf == cacheFile || leaf == temp ||
        (leaf.size() > temp.size() + 1 && leaf.compare(0, temp.size() + 1, temp + ".") == 0 &&
         leaf.find_first_not_of("0123456789", temp.size() + 1) == std::string::npos);
    struct stat parentSt, pathSt, folderSt, fileSt;
    bool parentThere = ::stat(parent.c_str(), &parentSt) == 0;
    bool pathThere = ::stat(path.c_str(), &pathSt) == 0;
    for (const std::string &folder : folders) {
        if (::stat(folder.c_str(), &folderSt) != 0) continue;
        if (named && parentThere && sameFile(parentSt, folderSt)) return true;
        // A link or a hard link to one of the files there is that file too.
        for (const char *name : {cacheFile, cacheTemp})
            if (pathThere && ::stat((folder + "/" + name).c_str(), &fileSt) == 0 &&
                sameFile(pathSt, fileSt))
                return true;
    }
    return false;
}

CacheFolderChoice chooseCacheFolder() {
    CacheFolderChoice choice;
    std::string base = cacheBase();
    if (base.empty()) return choice;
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
