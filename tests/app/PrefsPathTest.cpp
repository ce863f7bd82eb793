// The real program given a --prefs path the player got wrong (a folder, a FIFO), and a preference
// file the player may read but not write.

#include "core/Prefs.h"
#include "platform/runtime/Log.h"
#include "tests/support/ChildRun.h"
#include "tests/unit/core/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vt {
namespace {

using test::ChildEnd;
using test::FinishChild;
using test::StartChild;

namespace fs = std::filesystem;

// Runs the program to its end. `asAnotherUser`: when the tests run as root, the program runs as
// nobody, for whom a read-only file is read-only.
ChildEnd RunVantrell(const std::vector<std::string>& args, bool asAnotherUser = false) {
    return FinishChild(StartChild(VANTRELL_BIN, args, [asAnotherUser] {
        // The group goes first: once the user id is dropped the process may no longer change its
        // group. If either call fails it ends with 126, a status no test here expects, so the run
        // fails instead of carrying on as root.
        if (asAnotherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        // A window run must not need a display, and stops after its first frame.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }));
}

// Each case must end with its exact status and output and leave the folder as it was. The cases
// share one set of fixtures, so damage done by one run also shows in those after it.
TEST(PrefsPath, APathThatIsNotAFileStopsTheProgramAndIsLeftUntouched) {
    testing::ScratchDir dir;
    const fs::path folder = dir / "Documents";
    fs::create_directory(folder);
    testing::WriteFile(folder / "letter.txt", "kept");
    const fs::path link = dir / "docs";
    // The target is relative, so it resolves against the link's own directory and leads to the
    // folder made above.
    fs::create_directory_symlink("Documents", link);
    const fs::path fifo = dir / "pipe";
    // Nothing ever writes to this pipe, so a program that opened it for reading in the ordinary
    // blocking way would hang instead of ending with a status.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path script = dir / "flow.vts";
    testing::WriteFile(script, "expect pref TotalCash absent\n");
    // Taken once every fixture exists, the script included, and before the first run; a fixture
    // added below this line would make every case fail.
    const auto entries = testing::Entries(dir.Path());

    // The shared tail of the messages that end with status 1; the script runner has its own
    // wording and ends with 2.
    const std::string untouched = "left it untouched and did not start (name a file; a missing one is made)\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string output;
    } cases[] = {
        {"prefs",
         {"--prefs", folder.string(), "prefs"},
         1,
         "vantrell: --prefs \"" + folder.string() + "\" is a folder, not a preference file; " + untouched},
        {"demo",
         {"--prefs", folder.string(), "demo", "--seconds", "1"},
         1,
         "vantrell: --prefs \"" + folder.string() + "\" is a folder, not a preference file; " + untouched},
        {"the window",
         {"--prefs", folder.string(), "--frames", "1"},
         1,
         "vantrell: --prefs \"" + folder.string() + "\" is a folder, not a preference file; " + untouched},
        {"a link to the folder",
         {"--prefs", link.string(), "prefs"},
         1,
         "vantrell: --prefs \"" + link.string() + "\" is a symbolic link to a folder, not a preference file; " +
             untouched},
        {"a FIFO",
         {"--prefs", fifo.string(), "prefs"},
         1,
         "vantrell: --prefs \"" + fifo.string() + "\" is a FIFO (named pipe), not a preference file; " + untouched},
        {"the script runner",
         {"script", "--prefs", folder.string(), script.string()},
         2,
         "ERROR --prefs \"" + folder.string() +
             "\" is a folder, not a preference file; left it untouched and ran nothing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs as the tests' own user, who may write here, so the refusal comes from what the path
        // is and not from missing permission.
        const ChildEnd run = RunVantrell(c.args);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(run.output, c.output);
        // Nothing moved aside, and nothing (analytics, remote configuration) made beside it.
        EXPECT_EQ(testing::Entries(dir.Path()), entries);
        EXPECT_EQ(testing::ReadFile(folder / "letter.txt"), "kept");
        EXPECT_TRUE(fs::is_symlink(link));
        // symlink_status does not follow links, so this looks at the entry itself and notices a
        // regular file or a link put in the pipe's place.
        EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
    }
}

TEST(PrefsPath, AReadOnlyFileIsReadAndSavingIsRefusedAloud) {
    testing::ScratchDir dir;
    // Another user has to reach the file when the tests run as root.
    fs::permissions(dir.Path(), fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
    const fs::path file = dir / "prefs.sqlite";
    {
        // The block closes the writer before the file is made read-only and its bytes are taken,
        // so nothing it does on closing can alter the file afterwards.
        Log log;
        log.SetSinks({});
        Prefs prefs(file, log);
        prefs.SetInt("level", 7);
        prefs.SetString("name", "Ana");
        ASSERT_TRUE(prefs.Save());
    }
    testing::MakeReadOnly(file);
    const std::string bytes = testing::ReadFile(file);
    // The count of 2 is the two keys saved above, level and name; saving another there changes
    // this message.
    const std::string readOnly =
        "prefs: \"" + file.string() + "\" is read-only; read its 2 preferences, but nothing will be saved this run";

    const ChildEnd listed = RunVantrell({"--prefs", file.string(), "prefs"}, true);
    EXPECT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find("pref level = 7 (int)\n"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("pref name = Ana (string)\n"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find(readOnly), std::string::npos) << listed.output;

    const fs::path script = dir / "flow.vts";
    // The three expect lines are the "3 passed" looked for below. The refused save leaves 8 in
    // memory, so level reads 7 from the file, then 8 for the rest of the run. The triple
    // backslashes put an escaped quote in the script, inside its quoted argument.
    testing::WriteFile(script,
                       "expect pref level == 7\n"
                       "pref set level int 8\n"
                       "pref save\n"
                       "expect log contains \"prefs: not saved: \\\"" +
                           file.string() +
                           "\\\" is read-only\"\n"
                           "expect pref level == 8\n");
    const ChildEnd played = RunVantrell({"script", "--prefs", file.string(), script.string()}, true);
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_NE(played.output.find("3 passed, 0 failed"), std::string::npos) << played.output;

    // Covers both runs, the listing and the script. Comparing inside EXPECT_TRUE keeps a mismatch
    // from printing two binary files.
    EXPECT_TRUE(testing::ReadFile(file) == bytes);
}

}  // namespace
}  // namespace vt
