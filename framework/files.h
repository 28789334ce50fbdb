// File services: a named file, open for reading or create for writing, block transfers with
// a count of bytes moved, close, and the result code of the last operation. Every operation
// reports its result through IORESULT; none ends the program.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct FILEVAR {
    std::string name;
    std::FILE *fp = nullptr;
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
// Opens an output of a run (a trace, a recording, a transcript, a snapshot) for writing, every one
// the same way: "-" is standard output where `dashIsStandardOutput`; else the file is created or
// emptied, never through a link planted at its name, and a pipe with no reader is refused at
// once rather than waited on. Once open, writes wait for a slow reader. Null with `error` set (the
// system's reason, or "it is a link") when it cannot be opened.
std::FILE *openOutput(const std::string &path, bool dashIsStandardOutput, std::string &error);
// True when `path` names a plain file (followed through links): one that can be removed again.
bool isPlainFile(const std::string &path);
// An output being written that an abrupt end of the program (a second stop signal) removes rather
// than leave half written; `outputFinished` takes it off that list. Up to four at once.
void outputUnfinished(const std::string &path);
void outputFinished(const std::string &path);
// Removes the unfinished outputs. Safe in a signal handler.
void removeUnfinishedOutputs();
// Move up to `count` bytes; returns the number moved.
size_t BLOCKREAD(FILEVAR &f, void *buffer, size_t count);
size_t BLOCKWRITE(FILEVAR &f, const void *buffer, size_t count);
// Close; for a file written, also pushes its data to the disk. True on success.
bool CLOSE(FILEVAR &f);
// Size in bytes of an open file, or -1.
long FILESIZE(FILEVAR &f);
// Rename a closed file (replacing the target) and erase one; true on success.
bool RENAMEFILE(const std::string &from, const std::string &to);
bool ERASEFILE(const std::string &name);
// 0 when the last operation succeeded, else the system's error number.
int IORESULT();
