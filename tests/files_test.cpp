// The file services' result codes, as callers tell a missing file from one that is no file.
#include "harness.h"

#include "files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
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

} // namespace
