// What a player keeps when the game is killed (task manager, battery, crash) straight after a
// screen that promises to have saved: the real program plays the flow against a preference file,
// says when it got there, sleeps, and is killed with SIGKILL; the file must then hold what the
// flow paid out. Nothing is saved on the way out, so only the game's own saves count.

#include "core/Prefs.h"
#include "platform/runtime/Log.h"
#include "tests/support/ChildRun.h"
#include "tests/unit/core/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vt {
namespace {

using test::ChildRun;
using test::StartChild;

namespace fs = std::filesystem;

constexpr const char* kReady = "ready to be killed";

// The flow is played up to where the save is promised, then the runner waits for the kill. The
// starting values are saved first, so a lost save shows as the old value rather than an absent key.
std::string Script(const std::string& flow) {
    return "prefs reset\n"
           "pref set ShowTutorial int 1\n"
           "pref set TotalCash int 1000\n"
           "pref save\n"
           "static set MenuManager.CurrentModeSelected 1\n"
           "static set LevelSelection1.currentLevel 9\n"
           "static set MenuManager.currentTime 380\n"
           "load Gameplay\n"
           "call GameManagerU.OnClickOK\n"
           "wait 1\n" +
           flow + "print \"" + kReady + "\"\nsleep 600\n";
}

ChildRun StartRunner(const fs::path& script, const fs::path& prefs) {
    return StartChild(VANTRELL_BIN, {"script", "--scenes", VANTRELL_SCENES, "--prefs", prefs.string(), script.string()});
}

// Everything the child wrote until `marker` appeared, the pipe closed or `limit` ran out.
std::string ReadUntil(int fd, const std::string& marker, std::chrono::seconds limit) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (text.find(marker) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

struct Kept {
    const char* key;
    int value;
};

struct Case {
    const char* what;
    const char* flow;
    std::vector<Kept> kept;
};

TEST(KilledRun, WhatAScreenSavedOutlivesAKill) {
    const std::vector<Case> cases = {
        {"the skip-level video, before the menu loads",
         "call GameManagerU.showLevelFailed\n"
         "frames 1\n"
         "ads skip\n"  // the failed screen's interstitial
         "frames 1\n"
         "click GameManagerU.levelFailedPanel/SkipLevel\n"
         "ads complete\n"
         "frames 1\n"
         "expect loading true\n",
         // The request flag is cleared in the file too: a restart must not unlock again.
         {{"ClassicLevel_10", 1},
          {"ClassicLastSelectedLevel_", 10},
          {"TotalCash", 6000},
          {"isLevelSelection1", 1},
          {"WatchToUnlock", 0}}},
        {"home from the session",
         "call GameManagerU.OnClickHome\n"
         "expect loading true\n",
         {{"isLevelSelection1", 1}, {"ClassicLastSelectedLevel_", 9}, {"TotalCash", 1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScratchDir dir;
        const fs::path script = dir.Path() / "flow.vts";
        const fs::path prefsFile = dir.Path() / "prefs.sqlite";
        testing::WriteFile(script, Script(c.flow));

        ChildRun child = StartRunner(script, prefsFile);
        ASSERT_GT(child.pid, 0);
        const std::string out = ReadUntil(child.out, kReady, std::chrono::seconds(120));
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        close(child.out);
        ASSERT_NE(out.find(kReady), std::string::npos) << "the flow did not get there:\n" << out;
        EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status << "\n" << out;

        Log log;
        log.SetSinks({});
        Prefs reopened(prefsFile, log);
        EXPECT_TRUE(reopened.IsPersistent());
        for (const Kept& k : c.kept) EXPECT_EQ(reopened.GetInt(k.key), k.value) << k.key;
    }
}

}  // namespace
}  // namespace vt
