// Where a program keeps a file it can always make again (a cache of a lesson's pictures).
// Started from a shell in a folder, a program keeps it in that folder, the current directory,
// as the lessons say. Started from the desktop menu, the current directory is the home folder,
// and the file goes to the user's cache folder instead of lying loose in the home.
#pragma once

#include <string>

struct CacheFolderChoice {
    // "" for the current directory, else an absolute path ending in '/'.
    std::string folder;
    // When the cache folder could not be used safely: why, in one line (the file then stays in
    // the current directory).
    std::string refusal;
};

// With the current directory the home folder ($HOME, else the password entry's): the folder
// `floxen` in $XDG_CACHE_HOME (when absolute) or else in ~/.cache, made if missing. Only a real
// folder of this user is used, never a link. In any other current directory: that directory.
CacheFolderChoice chooseCacheFolder();

// The names of the program's image cache file and of the temporary file it is written under
// (NAME, NAME.1, NAME.2 ...), said by the program before the start-up: the lesson replaces
// them, so that no output of a run may be one of them. None until a program says them.
void setCacheFileNames(const char *file, const char *temp);
// True when `path` names one of those files, however it is spelt (a link or a hard link to one
// too), in the current directory or in the cache folder a run started here uses.
bool namesCacheFile(const std::string &path);
