// Saving a screenshot: a whole PNG at the path, or a message naming the path and the reason, with
// nothing half-written left behind. No display is needed.
#include "platform/render/Screenshot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stb_image.h>

#include "tests/support/TempDir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Noise does not compress: its PNG is about as large as its pixels.
Picture Noise(int width, int height, unsigned seed) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::mt19937 rng(seed);
    for (auto& b : p.rgb) b = static_cast<std::uint8_t>(rng());
    return p;
}

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Screenshot, ASavedPictureReadsBackWholeAndReplacesTheOldOneWithNothingBesideIt) {
    test::TempDir dir("vt-shot");
    const fs::path shot = dir / "shot.png";
    for (unsigned seed : {1u, 2u}) {
        const Picture picture = Noise(64, 48, seed);
        std::string error;
        ASSERT_TRUE(SavePng(picture, shot, error)) << error;
        int w = 0, h = 0, channels = 0;
        unsigned char* rgb = stbi_load(shot.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(rgb, nullptr) << "not a PNG";
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 48);
        EXPECT_TRUE(std::equal(picture.rgb.begin(), picture.rgb.end(), rgb)) << "picture " << seed;
        stbi_image_free(rgb);
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"shot.png"});
    }
}

TEST(Screenshot, AWriteThatCannotBeMadeNamesThePathAndTheReasonAndLeavesNothing) {
    test::TempDir dir("vt-shot");
    dir.Write("old.png", "a picture the player kept");
    const std::string d = dir.Path().string();
    const std::pair<fs::path, std::string> cases[] = {
        // A full disk: every write to /dev/full fails so.
        {"/dev/full", "cannot write the screenshot /dev/full: No space left on device"},
        // The folder is mistyped: it is reported, not made.
        {dir / "shots" / "x.png", "cannot write the screenshot " + d + "/shots/x.png: cannot create a file in " + d +
                                      "/shots: No such file or directory"},
        {dir / "old.png" / "x.png", "cannot write the screenshot " + d + "/old.png/x.png: cannot create a file in " + d +
                                        "/old.png: Not a directory"},
        {dir.Path(), "cannot write the screenshot " + d + ": it is a folder"},
        {"", "cannot write the screenshot \"\": that names no file"},
    };
    for (const auto& [path, want] : cases) {
        std::string error;
        EXPECT_FALSE(SavePng(Noise(32, 32, 3), path, error)) << path;
        EXPECT_EQ(error, want);
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"old.png"}) << path;
        EXPECT_TRUE(Contents(dir / "old.png") == "a picture the player kept") << "old.png was written over";
    }
}

// The disk fills in the middle of the picture: in a child whose files may not grow past 4 KB
// (writes past it fail with EFBIG, its signal ignored), over a picture that was there before.
TEST(Screenshot, ADiskThatFillsMidWriteKeepsTheOldPictureAndLeavesNoPartialFile) {
    test::TempDir dir("vt-shot");
    const fs::path shot = dir.Write("shot.png", "the picture before");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::string error;
        const bool saved = SavePng(Noise(128, 128, 4), shot, error);
        const ssize_t n = ::write(pipeEnds[1], error.data(), error.size());
        ::_exit(saved ? 1 : n == static_cast<ssize_t>(error.size()) ? 0 : 2);
    }
    ::close(pipeEnds[1]);
    std::string error;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save said it succeeded";
    EXPECT_EQ(error, "cannot write the screenshot " + shot.string() + ": File too large");
    const std::string now = Contents(shot);
    EXPECT_TRUE(now == "the picture before") << "the old picture was replaced by " << now.size() << " bytes";
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"shot.png"});
}

}  // namespace
}  // namespace vt
