/*
 * Checks the Application service: opening links, the back key, focus, quitting, the screen size
 * and what it reports about the machine. AppFixture builds it on the engine fixture and registers
 * it, so that components can reach it from inside a frame. Links pass a filter before they reach
 * an opener, which the tests replace with a recording one, a failing one or a spawned program. A
 * press of the back key is held until the next frame begins and is visible during that frame
 * alone.
 */
#include "platform/app/Application.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../runtime/Fixture.h"
#include "tests/support/TempDir.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// The base class is built first, so the engine exists when app is made from it. Provide is what
// lets the components below find app through Service<Application>().
struct AppFixture : EngineFixture {
    Application app{engine};
    AppFixture() { engine.Provide<Application>(&app); }
};

TEST(Application, OpensOnlyWebAndMailLinks) {
    AppFixture f;
    std::vector<std::string> handed;
    // Returning true tells OpenUrl that the link was opened, so the link is also recorded in
    // OpenedUrls().
    f.app.SetUrlOpener([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"HTTPS://Example.com/rate?app=vantrell#top", true},
        {"mailto:drivers@vantrell.example", true},
        {"MailTo:drivers@vantrell.example?subject=Hi", true},
        {"FILE:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"", false},
        {"www.x.com", false},
        {"https:", false},
        {"https:///etc/passwd", false},
        {"https:example.com", false},
        {"mailto:", false},
        {"httpx://example.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nApplication: opened https://evil.example", false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        const std::size_t linesBefore = f.log.Lines().size();
        EXPECT_EQ(f.app.OpenUrl(c.url), c.opened) << c.url;
        const auto lines = f.log.Lines();
        if (c.opened) {
            expected.push_back(c.url);
            EXPECT_EQ(lines.size(), linesBefore) << c.url;
        } else {
            ASSERT_EQ(lines.size(), linesBefore + 1) << "one line for " << c.url;
            const std::string& line = lines.back();
            EXPECT_NE(line.find("refused"), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << "a link cannot start a log line of its own";
            const std::string shown = std::string(c.url).substr(0, std::string(c.url).find('\n'));
            EXPECT_NE(line.find("\"" + shown), std::string::npos) << line;
        }
    }
    EXPECT_EQ(handed, expected) << "the opener sees only the allowed links";
    EXPECT_EQ(f.app.OpenedUrls(), expected);
    EXPECT_EQ(f.app.LastOpenedUrl(), expected.back());
}

TEST(Application, TheDefaultOpenerRecordsAndAFailingOneIsLogged) {
    AppFixture f;
    EXPECT_EQ(f.app.LastOpenedUrl(), "");
    EXPECT_TRUE(f.app.OpenUrl("https://vantrell.example/news"));
    EXPECT_EQ(f.app.LastOpenedUrl(), "https://vantrell.example/news");

    // When the opener reports failure, OpenUrl returns false, logs the link and does not record
    // it, so the count stays at the one opened earlier.
    f.app.SetUrlOpener([](const std::string&) { return false; });
    EXPECT_FALSE(f.app.OpenUrl("https://vantrell.example/store"));
    EXPECT_TRUE(f.log.Contains("could not open \"https://vantrell.example/store\""));
    EXPECT_EQ(f.app.OpenedUrls().size(), 1u) << "only what was opened is recorded";

    // Passing null brings the default opener back, which accepts the link and records it.
    f.app.SetUrlOpener(nullptr);
    EXPECT_TRUE(f.app.OpenUrl("mailto:a@b.example"));
    EXPECT_EQ(f.app.OpenedUrls().size(), 2u);
}

TEST(Application, TheSpawnedOpenerGetsTheLinkAsItsOneArgument) {
    TempDir dir("vt-app");
    // Writes how many arguments it got and the first; a shell in between would have split the
    // link at the ';' and run the rest.
    const fs::path opener = dir.Write("fake-open",
                                      "#!/bin/sh\n"
                                      "printf '%s\\n' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
    // The file has to be executable to be started as a program.
    fs::permissions(opener, fs::perms::owner_all);
    const std::string link = "https://x.example/?q=a;touch${IFS}pwned&b='c'$(id)";
    // A true result means the program was started, not that it has finished, so its output has to
    // be waited for below.
    ASSERT_TRUE(Application::SpawnUrlOpener(opener.string())(link));

    const fs::path out = opener.string() + ".out";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The program writes to a .tmp file and then renames it, so once .out exists it is complete.
    // The deadline keeps the test from hanging if the program never runs; the text read is then
    // empty and the comparison fails.
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + link + "\n");

    // A program that does not exist must be reported to the caller as false, not only noticed in
    // the child.
    EXPECT_FALSE(Application::SpawnUrlOpener((dir / "no-such-opener").string())(link));
}

// Reads the back key in Update, as the game's menus do.
class BackPoller : public Component {
public:
    // One entry per frame, in order, so the position of a true tells which frame saw the key.
    std::vector<bool> seen;
    void Update() override { seen.push_back(GetEngine().Service<Application>().BackKeyDown()); }
};

// Presses the back key from inside a frame, in the Update pass ahead of the poller.
class BackPresser : public Component {
public:
    // The number of the update in which to press, counted from 0. At -1 it matches no update, so
    // the presser stays idle.
    int pressInUpdate = -1;
    int updates = 0;
    void Update() override {
        if (updates++ == pressInUpdate) GetEngine().Service<Application>().PressBack();
    }
};

TEST(Application, TheBackKeyIsDownForExactlyOneFrame) {
    AppFixture f;
    // Created before the poller so that its Update comes first. In the other order, a press that
    // wrongly showed in the same frame would go unnoticed.
    auto& presser = f.engine.CreateObject("Host").AddComponent<BackPresser>();
    auto& poller = f.engine.CreateObject("Menu").AddComponent<BackPoller>();
    f.host.RunFrames(2);
    f.app.PressBack();
    f.app.PressBack();  // twice before a frame is still one press
    EXPECT_FALSE(f.app.BackKeyDown()) << "not between frames";
    f.host.RunFrames(3);
    // Two frames ran before the press, the third sees it, and it is gone again in the fourth.
    EXPECT_EQ(poller.seen, (std::vector<bool>{false, false, true, false, false}));

    poller.seen.clear();
    // Five updates have run, so this is 6. The next four frames count 5, 6, 7 and 8: the press
    // falls in the second of them, and the poller sees it in the third.
    presser.pressInUpdate = presser.updates + 1;
    f.host.RunFrames(4);
    EXPECT_EQ(poller.seen, (std::vector<bool>{false, false, true, false}))
        << "a press during a frame counts from the next, not for the rest of this one";
}

TEST(Application, QuitFocusScreenAndTheMachine) {
    std::vector<std::string> journal;
    // The journal is declared before the fixture so that it outlives the engine and the Recorder
    // that writes into it.
    AppFixture f;
    f.engine.CreateObject("Game").AddComponent<Recorder>(journal);
    // Drops what was recorded while the component was being added, leaving the focus and quit
    // calls alone to compare.
    journal.clear();
    f.app.SetFocus(false);
    EXPECT_FALSE(f.app.HasFocus());
    f.app.SetFocus(true);
    f.app.Quit();
    EXPECT_TRUE(f.engine.QuitRequested());
    EXPECT_EQ(journal, (std::vector<std::string>{"Game:Unfocus", "Game:Focus", "Game:Quit"}));

    EXPECT_EQ(f.app.ScreenWidth(), 1280);
    EXPECT_EQ(f.app.ScreenHeight(), 720);
    EXPECT_FALSE(f.app.FullScreen());
    EXPECT_TRUE(f.app.SetResolution(1920, 1080, true));
    // A width of 0 is refused as a whole: the size stays 1920 by 1080, and full screen stays on
    // although this call asked for it off.
    EXPECT_FALSE(f.app.SetResolution(0, 720, false));
    EXPECT_EQ(f.app.ScreenWidth(), 1920);
    EXPECT_EQ(f.app.ScreenHeight(), 1080);
    EXPECT_TRUE(f.app.FullScreen());

    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(f.app.OperatingSystem(), std::string(names.sysname) + " " + names.release + " " + names.machine);
    EXPECT_GT(f.app.SystemMemoryMb(), 0);
    EXPECT_FALSE(f.app.DeviceModel().empty());
}

TEST(Application, DeviceModelIsTheTrimmedProductNameOrPC) {
    TempDir dir("vt-app");
    struct Case {
        const char* contents;  // null for no file
        const char* model;
    };
    // Only the first line counts, trimmed at both ends and with control characters dropped:
    // "Odd\x1b[2Jname" loses the escape character but keeps the "[2J" after it. If nothing is
    // left, or there is no file, the answer is "PC".
    const Case cases[] = {
        {"ThinkPad X1 Carbon\n", "ThinkPad X1 Carbon"},
        {"  Latitude 5420  \nsecond line\n", "Latitude 5420"},
        {"Odd\x1b[2Jname\n", "Odd[2Jname"},
        {"", "PC"},
        {"   \n", "PC"},
        {nullptr, "PC"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case, so that the case without a file cannot find one left by an
        // earlier case.
        const fs::path file = dir / ("product_name" + std::to_string(n++));
        if (c.contents) dir.Write(file.filename().string(), c.contents);
        EXPECT_EQ(Application::ReadDeviceModel(file), c.model) << (c.contents ? c.contents : "(no file)");
    }
}

}  // namespace
}  // namespace vt::test
