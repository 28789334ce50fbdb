// The file services' result codes, as callers tell a missing file from one that is no file.
#include "support/harness.h"

#include "../framework/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(Files, ResetTellsAMissingFileFromADirectory) {
    useHeadlessPlatform();
    std::string t = makeTestFolder();
    fs::create_directory(fs::path(t) / "dir");
    FILEVAR f;
    // A failed call before must not colour the code of the next one.
    ASSIGN(f, t + "/missing");
    EXPECT_FALSE(RESET(f));
    EXPECT_EQ(IORESULT(), ENOENT);
    ASSIGN(f, t + "/dir");
    EXPECT_FALSE(RESET(f));
    EXPECT_EQ(IORESULT(), EISDIR);
    EXPECT_FALSE(REWRITE(f));
    EXPECT_EQ(IORESULT(), EISDIR);
    ASSIGN(f, t + "/missing");
    EXPECT_TRUE(REWRITE(f));
    EXPECT_EQ(IORESULT(), 0);
    EXPECT_TRUE(CLOSE(f));
}

// An output opened on a pipe waits for a slow reader instead of stopping at a full pipe, "-" is
// standard output itself, and a planted link is refused with that reason.
TEST(Files, OutputsWaitForTheirReaderAndTakeDashForStandardOutput) {
    std::string t = makeTestFolder(), fifo = t + "/fifo", link = t + "/link";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string error;
    OutputFile opened;
    std::FILE *f = openOutput(fifo, true, error, &opened);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(::fcntl(opened.descriptor, F_GETFL) & O_NONBLOCK, 0) << "the pipe stays non-blocking";
    std::fclose(f);
    ::close(reader);
    EXPECT_FALSE(openOutput(fifo, true, error)) << "a pipe without a reader was waited on";
    EXPECT_EQ(error, "no program reads it");

    f = openOutput("-", true, error, &opened);
    ASSERT_TRUE(f) << error;
    struct stat out, got;
    ASSERT_EQ(::fstat(STDOUT_FILENO, &out), 0);
    ASSERT_EQ(::fstat(opened.descriptor, &got), 0);
    EXPECT_TRUE(out.st_dev == got.st_dev && out.st_ino == got.st_ino) << "'-' is not stdout";
    std::fclose(f);

    std::ofstream(t + "/kept") << "kept";
    fs::create_symlink(t + "/kept", link);
    EXPECT_FALSE(openOutput(link, false, error));
    EXPECT_EQ(error, "it is a link");
    EXPECT_FALSE(openOutput(link, true, error));
    EXPECT_EQ(error, "it is a link ('-' is standard output)");
    EXPECT_EQ(readFile(t + "/kept"), "kept");
}

// Two runs in one folder: the temporary name another run is writing (it holds the file's lock)
// is left alone and this run writes a name of its own; a file left by a run that ended is taken.
TEST(Files, ATemporaryNameAnotherRunWritesIsLeftAlone) {
    useHeadlessPlatform();
    std::string t = makeTestFolder(), name = t + "/CACHE.TMP";
    std::ofstream(name) << "another run's";
    int other = ::open(name.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    FILEVAR f;
    ASSIGN(f, name);
    ASSERT_TRUE(createNewFile(f));
    EXPECT_EQ(f.name, name + ".1");
    BLOCKWRITE(f, "mine", 4);
    EXPECT_TRUE(CLOSE(f));
    // Closed and not yet in place, it is still this run's: a third run passes it by too.
    FILEVAR third;
    ASSIGN(third, name);
    ASSERT_TRUE(createNewFile(third));
    EXPECT_EQ(third.name, name + ".2");
    EXPECT_TRUE(CLOSE(third));
    EXPECT_TRUE(ERASEFILE(third.name));
    EXPECT_TRUE(RENAMEFILE(f.name, t + "/CACHE.BIN"));
    EXPECT_EQ(readFile(name), "another run's");
    EXPECT_EQ(readFile(t + "/CACHE.BIN"), "mine");

    ::close(other); // that run is gone: its file is stale and is replaced
    ASSIGN(f, name);
    ASSERT_TRUE(createNewFile(f));
    EXPECT_EQ(f.name, name);
    EXPECT_TRUE(CLOSE(f));
    EXPECT_TRUE(ERASEFILE(f.name));
}

// No two outputs are one file, however they are reached: a second output opened on a file an
// open output writes (a hard link, a linked folder) is refused and leaves that file as it is;
// once the first is closed its file may be written again.
TEST(Files, OutputsNeverShareAFile) {
    std::string t = makeTestFolder(), first = t + "/first.txt", error;
    std::FILE *f = openOutput(first, false, error);
    ASSERT_TRUE(f) << error;
    std::fputs("written", f);
    std::fflush(f);
    fs::create_hard_link(first, t + "/hard.txt");
    fs::create_directory_symlink(t, t + "/here");
    for (const std::string &other : {t + "/hard.txt", t + "/here/first.txt", first}) {
        EXPECT_FALSE(openOutput(other, false, error)) << other << " was opened as a second output";
        EXPECT_EQ(error, "it is the file of another output") << other;
    }
    EXPECT_EQ(readFile(first), "written") << "a refused output emptied the file";
    // Nor does a file made under a temporary name take an open output's name.
    useHeadlessPlatform();
    FILEVAR temp;
    ASSIGN(temp, t + "/new.tmp");
    ASSERT_TRUE(createNewFile(temp));
    EXPECT_TRUE(CLOSE(temp));
    EXPECT_FALSE(RENAMEFILE(temp.name, t + "/hard.txt")) << "renamed over an output's file";
    EXPECT_EQ(IORESULT(), EBUSY);
    EXPECT_TRUE(ERASEFILE(temp.name));
    EXPECT_EQ(readFile(t + "/hard.txt"), "written");
    std::fclose(f);
    f = openOutput(t + "/hard.txt", false, error);
    EXPECT_TRUE(f) << "a closed output's file cannot be written again: " << error;
    if (f) std::fclose(f);
}

// Many runs at once in one folder, each making its file under the temporary name: none ever
// removes the file another has made, whatever moment it looks, so that every run writes and
// renames its own file.
TEST(Files, RunsAtOnceNeverRemoveEachOthersTemporaryFile) {
    std::string t = makeTestFolder();
    constexpr int kRuns = 16, kFiles = 150;
    std::vector<pid_t> runs;
    for (int r = 0; r < kRuns; ++r) {
        pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0; i < kFiles; ++i) {
                FILEVAR f;
                ASSIGN(f, t + "/CACHE.TMP");
                if (!createNewFile(f)) ::_exit(10);
                struct stat mine, there;
                BLOCKWRITE(f, "mine", 4);
                bool own = ::fstat(fileno(f.fp), &mine) == 0 &&
                           ::lstat(f.name.c_str(), &there) == 0 && mine.st_ino == there.st_ino;
                if (!CLOSE(f)) ::_exit(11);
                if (!own) ::_exit(12);
                if (!RENAMEFILE(f.name, t + "/CACHE.BIN")) ::_exit(13);
            }
            ::_exit(0);
        }
        runs.push_back(pid);
    }
    const char *why[] = {"", "no file made", "not closed", "removed by another run", "not renamed"};
    for (pid_t pid : runs) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        EXPECT_EQ(code, 0) << "a run's file was "
                           << (code >= 10 && code <= 13 ? why[code - 9] : "?");
    }
    for (const auto &e : fs::directory_iterator(t))
        EXPECT_EQ(e.path().filename(), "CACHE.BIN") << "left behind";
}

// Files left under numbered temporary names by runs that ended are cleared once a new file is
// made, however many there are; one another run is writing is left alone.
TEST(Files, StaleNumberedTemporaryFilesAreCleared) {
    useHeadlessPlatform();
    std::string t = makeTestFolder(), name = t + "/CACHE.TMP";
    for (int n = 1; n <= 150; ++n) std::ofstream(name + "." + std::to_string(n)) << "stale";
    std::ofstream(name + ".5000") << "stale";
    std::ofstream(name + ".notanumber") << "someone's";
    int other = ::open((name + ".3").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    FILEVAR f;
    ASSIGN(f, name);
    ASSERT_TRUE(createNewFile(f));
    EXPECT_EQ(f.name, name);
    EXPECT_TRUE(CLOSE(f));
    EXPECT_TRUE(ERASEFILE(f.name));
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(t)) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"CACHE.TMP.3", "CACHE.TMP.notanumber"}));
    ::close(other);
}

} // namespace
