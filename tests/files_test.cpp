// The file services' result codes, as callers tell a missing file from one that is no file.
#include "support/harness.h"

#include "../framework/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    std::FILE *f = openOutput(fifo, true, error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(::fcntl(fileno(f), F_GETFL) & O_NONBLOCK, 0) << "the pipe stays non-blocking";
    std::fclose(f);
    ::close(reader);
    EXPECT_FALSE(openOutput(fifo, true, error)) << "a pipe without a reader was waited on";

    f = openOutput("-", true, error);
    ASSERT_TRUE(f) << error;
    struct stat out, got;
    ASSERT_EQ(::fstat(STDOUT_FILENO, &out), 0);
    ASSERT_EQ(::fstat(fileno(f), &got), 0);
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

} // namespace
