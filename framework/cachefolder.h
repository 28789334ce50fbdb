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
