// File services: a named file, open for reading or create for writing, block transfers with
// a count of bytes moved, close, and the result code of the last operation. Every operation
// reports its result through IORESULT; none ends the program.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <sys/stat.h>

struct FILEVAR {
    std::string name;
    std::FILE *fp = nullptr;
    bool writing = false; // made for writing: its data goes to the disk when it is closed
};

void ASSIGN(FILEVAR &f, const std::string &name);
// Open an existing file for reading; true on success.
bool RESET(FILEVAR &f);
// Create (or truncate) for writing; true on success.
bool REWRITE(FILEVAR &f);
// Create a new file for writing under a temporary name, never through a link: whatever entry
// of that name is there (a link, a hard link to a file elsewhere, a file a run left behind) is
// removed first and the file is made exclusively. A file of that name that another run is
// writing is left alone: the name becomes NAME.1 (NAME.2 ...), and `f.name` says which it is.
// Until it is renamed into place or erased, an end of the program removes it. True on success.
bool createNewFile(FILEVAR &f);
// Removes the file createNewFile made and that is not yet renamed or erased. Safe in a signal
// handler.
void removeUnfinishedFile();
// True when `a` and `b` describe one file (the same device and inode).
inline bool sameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// At the start of the program: a standard stream (0, 1, 2) that was closed is opened on
// /dev/null, as the standard tools do, so that no file the program opens ever takes its place
// (a message written there would land in an output).
void keepStandardStreams();
// True when standard output was closed at the start: "-" names no output then.
bool standardOutputClosed();
// A file the run read and that no output may write (the key script): an output opened on it
// is refused.
void keepFromOutputs(int fd);

// What openOutput opened: the descriptor under the stream (closed with it), and whether it is
// a plain file (one that can be removed again).
struct OutputFile {
    int descriptor = -1;
    bool plain = false;
};
// Opens an output of a run (a trace, a recording, a transcript, a snapshot) for writing, every one
// the same way: "-" is standard output where `dashIsStandardOutput` (refused when it was closed
// at the start); else the file is created or emptied in its folder, never through a link
// planted at its name, and a pipe with no reader is refused at once rather than waited on. A
// file another output of the run writes (however it is reached: a hard link, a linked or
// mounted folder) or the key script is refused, untouched. Once open, writes wait for a slow
// reader (a non-blocking descriptor too) and go on when a signal interrupts them. Null with
// `error` set (the system's reason, "it is a link", "no program reads it", "it is the file of
// another output") when it cannot be opened.
std::FILE *openOutput(const std::string &path, bool dashIsStandardOutput, std::string &error,
                      OutputFile *opened = nullptr);
// An output being written that an abrupt end of the program (a second stop signal) removes rather
// than leave half written, `what` it is for messages ("recording"); `outputFinished` takes it off
// that list. Up to four at once.
void outputUnfinished(const std::string &path, const char *what);
void outputFinished(const std::string &path);
// Removes the unfinished outputs. Safe in a signal handler.
void removeUnfinishedOutputs();
// Removes the file createNewFile made and the unfinished outputs, and appends to `said` (of
// `size` bytes, its text ending at `at`) "; the unfinished recording 'r.gif' is removed" for
// each; the new end. Safe in a signal handler.
size_t removeUnfinishedFiles(char *said, size_t size, size_t at);
// Move up to `count` bytes; returns the number moved.
size_t BLOCKREAD(FILEVAR &f, void *buffer, size_t count);
size_t BLOCKWRITE(FILEVAR &f, const void *buffer, size_t count);
// Close; for a file written, also pushes its data to the disk. True on success.
bool CLOSE(FILEVAR &f);
// Size in bytes of an open file, or -1.
long FILESIZE(FILEVAR &f);
// Rename a closed file (replacing the target, but never an output of this run: EBUSY) and erase
// one; true on success.
bool RENAMEFILE(const std::string &from, const std::string &to);
bool ERASEFILE(const std::string &name);
// 0 when the last operation succeeded, else the system's error number.
int IORESULT();
